// Cutting texts to the length limits, counted in characters.
#include "core/short_string.h"

#include <gtest/gtest.h>

namespace kovran {
namespace {

TEST(Cut, KeepsTheFirstCharacters) {
  struct Row {
    std::string text;
    std::size_t limit;
    std::string expected;
  };
  const Row rows[] = {
      {"KOVRAN.CFG", 79, "KOVRAN.CFG"},
      {"KOVRAN.CFG", 6, "KOVRAN"},
      {"KOVRAN.CFG", 0, ""},
      {"", 5, ""},
      {"Größe", 3, "Grö"},  // ö is one character of two bytes
      {"Größe", 4, "Größ"},
      {"[─]", 2, "[─"},  // three bytes
      {"ÄÖÜ", 1, "Ä"},
      {std::string(300, 'x'), kMaxText, std::string(255, 'x')},
      {"\x80\x80"
       "ab",
       1, "\x80\x80"},  // stray continuation bytes stay with the one before
  };
  for (const Row& row : rows)
    EXPECT_EQ(Cut(row.text, row.limit), row.expected) << row.text << " / " << row.limit;
}

}  // namespace
}  // namespace kovran
