/*
 * Converts between UTF-8 and single characters, and handles the "~" hot-key markers. Decode is the
 * base for the width and hot-key functions, so they count characters rather than bytes. Decode and
 * AppendUtf8 both put U+FFFD in place of what they cannot represent, so neither reports an error.
 */
#include "platform/tui/text.h"

namespace kovran::tui {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool Continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Stays 0 for a byte that cannot start a character: a stray continuation byte, 0xC0, 0xC1, or
    // 0xF5 and above.
    int length = 0;
    char32_t ch = 0;
    if (lead < 0x80) {
      length = 1;
      ch = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      length = 2;
      ch = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3;
      ch = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      length = 4;
      ch = lead & 0x07u;
    }
    // Checking the length first keeps the loop below from reading past the end of a cut-off
    // sequence.
    bool ok = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
    for (int k = 1; ok && k < length; ++k) {
      const auto byte = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if (!Continues(byte)) ok = false;
      // Each continuation byte adds six bits: C3 96 starts as 3 and becomes 0xC0 | 0x16 = 0xD6,
      // "Ö".
      ch = (ch << 6) | (byte & 0x3Fu);
    }
    // Overlong forms, surrogates and values beyond Unicode are malformed too.
    if (ok && ((length == 3 && ch < 0x800) || (length == 4 && (ch < 0x10000 || ch > 0x10FFFF)) ||
               (ch >= 0xD800 && ch <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out += kReplacement;
      // Skips one byte, not the whole sequence, so a good character after a broken start survives:
      // E2 82 41 gives two U+FFFD and then "A".
      ++i;
      continue;
    }
    out += ch;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t ch) {
  // Surrogates and values beyond Unicode have no valid UTF-8 form. U+FFFD then takes the
  // three-byte branch.
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = kReplacement;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t ch : text) AppendUtf8(out, ch);
  return out;
}

int TextWidth(std::string_view utf8) { return static_cast<int>(Decode(utf8).size()); }

int HotTextWidth(std::string_view utf8) {
  int width = 0;
  for (char32_t ch : Decode(utf8))
    if (ch != U'~') ++width;
  return width;
}

// Works on bytes without decoding, because "~" is ASCII and never occurs inside a multi-byte UTF-8
// character.
std::string StripHotMarkers(std::string_view utf8) {
  std::string out;
  for (char c : utf8)
    if (c != '~') out += c;
  return out;
}

char32_t HotKeyOf(std::string_view utf8) {
  const std::u32string text = Decode(utf8);
  const std::size_t open = text.find(U'~');
  // A marker at the very end or an empty pair "~~" gives no hot key. The closing marker is not
  // required, and "~F2~" gives 'f'.
  if (open == std::u32string::npos || open + 1 >= text.size() || text[open + 1] == U'~') return 0;
  return FoldCase(text[open + 1]);
}

std::u32string FoldCase(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& ch : out) ch = FoldCase(ch);
  return out;
}

bool IsPrintable(char32_t ch) { return ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0); }

}  // namespace kovran::tui
