#include "files/statement_file.h"

#include <array>
#include <cstdint>

#include "core/short_string.h"

namespace kovran {

namespace {

enum class CharClass : std::uint8_t { Dropped, Significant, Terminator, Percent };

constexpr std::array<CharClass, 256> MakeClasses() {
  std::array<CharClass, 256> classes{};
  for (int c = '0'; c <= '9'; ++c) classes[c] = CharClass::Significant;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = CharClass::Significant;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = CharClass::Significant;
  classes['+'] = classes['-'] = CharClass::Significant;
  for (char c : {'\r', '\n', '*', '$', '#', '^'})
    classes[static_cast<unsigned char>(c)] = CharClass::Terminator;
  classes['%'] = CharClass::Percent;
  return classes;
}

constexpr std::array<CharClass, 256> kClasses = MakeClasses();

}  // namespace

std::string TStatementFile::ReadLine() {
  if (!ReadyToRead()) return {};
  std::string statement;
  bool skipping = false;  // inside a "%" ... "%" parameter block
  bool started = false;   // a significant character was seen (a "%" does not reset it)
  for (int ch = ReadChar(); ch >= 0; ch = ReadChar()) {
    if (skipping) {
      skipping = ch != '%';
      continue;
    }
    switch (kClasses[static_cast<std::size_t>(ch)]) {
      case CharClass::Significant:
        started = true;
        if (statement.size() < kMaxText) statement.push_back(static_cast<char>(ch));
        break;
      case CharClass::Terminator:
        if (started) return statement;
        break;
      case CharClass::Percent:
        skipping = true;
        statement.clear();
        break;
      case CharClass::Dropped:
        break;
    }
  }
  if (Failed()) return {};
  SetAtEnd(true);
  return statement;
}

}  // namespace kovran
