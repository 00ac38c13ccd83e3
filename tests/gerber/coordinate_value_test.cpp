// Coordinate values around the parser's integer fast path, against strtod of the same
// text (cut to the number limit).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gerber/gerber_statement.h"

namespace kovran {
namespace {

TEST(CoordinateValue, MatchesTheDecimalValueOfItsText) {
  const std::string cases[] = {
      "0",
      "-0",
      "+0",
      "7",
      "-000123",
      std::string(15, '9'),  // the longest plain integer taken directly
      "-" + std::string(15, '9'),
      std::string(16, '9'),  // from here the general path
      "9007199254740993",    // 2^53 + 1: rounds to even
      "123456789012345678",
      "+" + std::string(39, '0') + "1",  // cut to 40 characters: zero
      std::string(45, '9'),
      "12.5",
      "-.25",
  };
  for (const std::string& number : cases) {
    TGerberStatement stmt;
    ASSERT_TRUE(ParseStatement("X" + number + "Y" + number, stmt)) << number;
    const std::string kept = number.substr(0, kMaxNumberText);
    const double expected = std::strtod(kept.c_str(), nullptr);
    // Bit for bit, so that -0 and 0 differ.
    EXPECT_EQ(std::memcmp(&stmt.X, &expected, sizeof expected), 0) << number << " gave " << stmt.X;
    EXPECT_EQ(std::memcmp(&stmt.Y, &expected, sizeof expected), 0) << number << " gave " << stmt.Y;
  }
}

}  // namespace
}  // namespace kovran
