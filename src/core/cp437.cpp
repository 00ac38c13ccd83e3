// Code page 437 ↔ UTF-8: the IBM PC character set of the stored records and TOOL files.
#include "core/cp437.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace kovran {

namespace {

// Unicode of the bytes 0x80..0xFF; the bytes below are ASCII.
constexpr std::array<char32_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Look-alikes that other programs write for the same glyph.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 6> kAliases = {{
    {0x03B2, 0xE1},  // β: the code page's ß doubles as beta
    {0x03BC, 0xE6},  // μ (Greek) for the micro sign
    {0x03D5, 0xED},  // ϕ
    {0x2126, 0xEA},  // Ω (ohm sign)
    {0x2205, 0xED},  // ∅ used as a diameter sign
    {0x2208, 0xEE},  // ∈
}};

using ReverseTable = std::array<std::pair<char32_t, std::uint8_t>, kHighHalf.size() + kAliases.size()>;

const ReverseTable& Reverse() {
  static const ReverseTable table = [] {
    ReverseTable t{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < kHighHalf.size(); ++i)
      t[n++] = {kHighHalf[i], static_cast<std::uint8_t>(0x80 + i)};
    for (const auto& alias : kAliases) t[n++] = alias;
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {  // the table holds nothing beyond the Basic Multilingual Plane
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 character at text[pos] and advances pos past it. A malformed
// sequence (bad lead byte, missing or bad continuation, overlong form, surrogate,
// beyond U+10FFFF) yields false and advances by one byte only.
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& c) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  int length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    c = lead;
    ++pos;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return false;
  }
  if (text.size() - pos < static_cast<std::size_t>(length)) {
    ++pos;
    return false;
  }
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return false;
    }
    c = (c << 6) | (next & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return false;
  }
  pos += static_cast<std::size_t>(length);
  return true;
}

}  // namespace

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) {
    const auto byte = static_cast<unsigned char>(b);
    AppendUtf8(out, byte < 0x80 ? char32_t{byte} : kHighHalf[byte - 0x80u]);
  }
  return out;
}

bool IsCp437Character(char32_t c) {
  return c < 0x80 || std::find(kHighHalf.begin(), kHighHalf.end(), c) != kHighHalf.end();
}

std::string Utf8ToCp437(std::string_view text) {
  const ReverseTable& reverse = Reverse();
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t c = 0;
    if (!DecodeUtf8(text, pos, c)) {
      out += '?';
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      auto it = std::lower_bound(reverse.begin(), reverse.end(), std::pair<char32_t, std::uint8_t>{c, 0});
      out += (it != reverse.end() && it->first == c) ? static_cast<char>(it->second) : '?';
    }
  }
  return out;
}

}  // namespace kovran
