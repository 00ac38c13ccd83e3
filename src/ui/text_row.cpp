/*
 * Measures and cuts UTF-8 text by its lead bytes and lays it into one-character cells, so columns
 * stay right however many bytes a character takes.
 */
#include "ui/text_row.h"

namespace kovran {

namespace {

bool Continues(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  for (char byte : text)
    if (!Continues(byte)) ++count;
  return count;
}

std::string_view FirstChars(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Continues(text[i])) continue;
    // Cutting at the next lead byte keeps the whole last character: "äb" with count 1 yields both
    // bytes of ä.
    if (seen == count) return text.substr(0, i);
    ++seen;
  }
  return text;
}

TextRow::TextRow(int width) : cells_(width > 0 ? static_cast<std::size_t>(width) : 0, " ") {}

void TextRow::Put(int x, std::string_view text) {
  long column = x;  // 1-based; may start left of the row
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i + 1;
    while (end < text.size() && Continues(text[end])) ++end;
    // The column advances even for a dropped character: with x = -1, "abc" loses a and b and puts
    // c in column 1.
    if (column >= 1 && static_cast<std::size_t>(column) <= cells_.size())
      cells_[static_cast<std::size_t>(column - 1)].assign(text.substr(i, end - i));
    ++column;
    i = end;
  }
}

std::string TextRow::Trimmed() const {
  std::string text;
  for (const std::string& cell : cells_) text += cell;
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace kovran
