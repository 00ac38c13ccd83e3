// Cutting texts to the system's length limits.
#include "core/short_string.h"

namespace kovran {

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string Cut(std::string_view text, std::size_t limit) {
  // Limits count characters: a UTF-8 sequence is kept whole or dropped whole. Every
  // continuation byte belongs to the character before it (at the start, it is one).
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool startsCharacter = i == 0 || !IsContinuationByte(text[i]);
    if (!startsCharacter) continue;
    if (characters == limit) return std::string(text.substr(0, i));
    ++characters;
  }
  return std::string(text);
}

}  // namespace kovran
