// Whole files and their CR LF lines as the tests read them back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kovran::test {

/// The bytes of the file at `path`; "" when it does not exist or cannot be read.
std::string ReadFile(const std::string& path);

/// Lines of text ending in CR LF (a last line without one counts too).
std::vector<std::string> CrLfLines(std::string_view text);

/// The lines one under another, each in brackets, for failure messages.
std::string Listing(const std::vector<std::string>& lines);

}  // namespace kovran::test
