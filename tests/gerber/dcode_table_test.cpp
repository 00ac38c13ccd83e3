// The passes' table of lookups by D-code: every code from 0 to 32767 kept apart.
#include "gerber/dcode_table.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kovran::test {
namespace {

TEST(DCodeTable, KeepsEveryCodeApart) {
  DCodeTable<int> table;
  EXPECT_EQ(table.Find(10), nullptr);  // nothing before the first Add
  // Steps of three leave two codes without an entry after each kept one. The value differs for
  // each code, 12 keeping 25 and 15 keeping 31, so two codes sharing a slot would show up as a
  // wrong value.
  for (int code = 0; code <= 32767; code += 3) table.Add(static_cast<std::int16_t>(code), code * 2 + 1);
  // An int counter can pass 32767 and end the loop, which a 16-bit one could not.
  for (int code = 0; code <= 32767; ++code) {
    const int* kept = table.Find(static_cast<std::int16_t>(code));
    if (code % 3 == 0) {
      ASSERT_NE(kept, nullptr) << code;
      EXPECT_EQ(*kept, code * 2 + 1) << code;
    } else {
      EXPECT_EQ(kept, nullptr) << code;
    }
  }
}

TEST(DCodeTable, AddReplacesAndNegativeCodesAreNeverKept) {
  struct {
    std::int16_t Code;
    bool Kept;
  } const cases[] = {{0, true}, {10, true}, {32767, true}, {-1, false}, {-32768, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    DCodeTable<bool> table;
    table.Add(c.Code, false);
    // The opposite value went in first, so true can only come from this second call.
    table.Add(c.Code, true);
    const bool* kept = table.Find(c.Code);
    ASSERT_EQ(kept != nullptr, c.Kept);
    if (kept != nullptr) {
      EXPECT_TRUE(*kept);
    }
  }
}

}  // namespace
}  // namespace kovran::test
