/*
 * Reads a file without newline translation, so CR LF pairs survive for CrLfLines to split on.
 */
#include "support/file_text.h"

#include <fstream>
#include <sstream>

namespace kovran::test {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> CrLfLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Text ending in CR LF stops the loop here without an extra empty line, while "a\r\n\r\nb" gives
  // "a", "" and "b".
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string Listing(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  [" + line + "]";
  return text;
}

}  // namespace kovran::test
