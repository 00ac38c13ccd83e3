#include <gtest/gtest.h>

#include <string>

#include "platform/os/dos_files.h"

namespace kovran {
namespace {

struct MatchCase {
  const char* pattern;
  std::string name;
  bool matches;
};

TEST(WildcardMatch, Table) {
  const MatchCase cases[] = {
      {"*.GRB", "board.grb", true},
      {"*.grb", "BOARD.GRB", true},
      {"*.GRB", "board.grb.bak", false},
      {"*.GRB", "board.gr", false},
      {"BOARD.GRB", "Board.Grb", true},
      {"?.GRB", "A.GRB", true},
      {"?.GRB", "AB.GRB", false},
      {"?.GRB", ".GRB", false},
      {"a?c", "ac", false},
      {"??", "a", false},
      {"*", "", true},
      {"**", "anything.at.all", true},
      {"", "", true},
      {"", "a", false},
      {"A*B*C", "AxxBxxC", true},
      {"A*B*C", "AxxBxxCx", false},
      {"*x*y", "axbxcy", true},
      // DOS: "NAME.*" also takes a name without an extension.
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"X.*", "X", true},
      {"X.*", "XY", false},
      {"X.*", "X.", true},
      {"*.", "README", false},
      {"*.", "A.", true},
      // One UTF-8 character for "?", German letters without regard to case.
      {"?.GRB", "\xC3\xB6.GRB", true},
      {"\xC3\x84*.GRB",
       "\xC3\xA4"
       "1.grb",
       true},
      {"STRA\xC3\x9F"
       "E",
       "stra\xC3\x9F"
       "e",
       true},
      {"\xC3\x97", "\xC3\xB7", false},  // multiplication and division sign are no case pair
      // Bytes that are no UTF-8 still match themselves, one byte per "?".
      {"\xFF*",
       "\xFF"
       "abc",
       true},
      {"?", "\xFF", true},
      {"\xC3", "\xC3", true},
      {"\xC3?", "\xC3\x28", true},
      // No character classes, as under DOS.
      {"[ab]", "[ab]", true},
      {"[ab]", "a", false},
      {"my board*.GRB", "My Board 2.grb", true},
  };
  for (const MatchCase& row : cases) {
    EXPECT_EQ(WildcardMatch(row.pattern, row.name), row.matches)
        << "pattern \"" << row.pattern << "\" name \"" << row.name << "\"";
  }
}

}  // namespace
}  // namespace kovran
