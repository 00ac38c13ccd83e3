// Texts on the screen: UTF-8 as characters, "~" hot-key markers, case folding.
#pragma once

#include <string>
#include <string_view>

namespace kovran::tui {

/// The characters of a UTF-8 text; each malformed byte becomes U+FFFD, so a text is
/// never read past its end and never loses a position.
std::u32string Decode(std::string_view utf8);
std::string Encode(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t ch);

/// Characters of a UTF-8 text (one screen cell each).
int TextWidth(std::string_view utf8);
/// Characters of a text with "~" markers, the markers not counted.
int HotTextWidth(std::string_view utf8);
/// The text without its "~" markers.
std::string StripHotMarkers(std::string_view utf8);

/// The folded character between the first "~" pair ("~Ö~ffne" gives 'ö'); 0 for none.
char32_t HotKeyOf(std::string_view utf8);

/// Lower case for ASCII and the Latin-1 letters (Ä→ä, Ö→ö, Ü→ü; ß stays); other
/// characters unchanged. Hot keys and searches compare folded characters.
constexpr char32_t FoldCase(char32_t ch) {
  if (ch >= U'A' && ch <= U'Z') return ch + 32;
  if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return ch + 32;  // Latin-1 capitals, not ×
  return ch;
}
std::u32string FoldCase(std::u32string_view text);

/// True for a character that may stand in a text: not a C0 or C1 control, not DEL.
bool IsPrintable(char32_t ch);

}  // namespace kovran::tui
