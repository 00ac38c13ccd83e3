// Number texts of the writers, the progress window and the TOOL files.
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace kovran {
namespace {

// Both stand for inputs outside the range of a number text. The rows below require text for them
// as well, so neither may reach the output as "inf" or "nan".
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(IntStr, RoundsHalfAwayAndClampsTo32Bits) {
  struct Row {
    double x;
    const char* expected;
  };
  const Row rows[] = {
      {2.5, "3"},
      {-2.5, "-3"},
      {1234.4, "1234"},
      {-0.4, "0"},
      {-0.0, "0"},
      {0.5, "1"},
      {-0.5, "-1"},
      {0.49999999999999994, "0"},  // the largest double below 0.5
      {842.0, "842"},
      {2147483647.4, "2147483647"},
      {2147483647.6, "2147483647"},
      {-2147483648.6, "-2147483648"},
      {1e10, "2147483647"},
      {-1e10, "-2147483648"},
      {1e300, "2147483647"},
      {kInf, "2147483647"},
      {-kInf, "-2147483648"},
      {kNaN, "0"},
  };
  for (const Row& row : rows) EXPECT_EQ(IntStr(row.x), row.expected) << row.x;
}

// The exact binary value decides a tie, not the decimal one in the source: 1.005 is stored
// slightly below itself and gives "1.00", while 0.125 is exact and gives "0.13". Unlike in IntStr,
// a small negative value keeps its sign, so -0.04 gives "-0.0", but negative zero itself prints
// without one. Width pads on the left, and a negative width pads nothing.
TEST(FixedText, FormatsLikePascalStrWithWidthAndDecimals) {
  struct Row {
    double x;
    int width;
    int decimals;
    const char* expected;
  };
  const Row rows[] = {
      {12.5, 8, 1, "    12.5"},
      {2.5, 0, 0, "3"},  // no point without decimals
      {-2.5, 5, 0, "   -3"},
      {3.5, 0, 0, "4"},
      {0.125, 0, 2, "0.13"},  // an exact binary tie rounds away from zero
      {-0.125, 0, 2, "-0.13"},
      {0.375, 0, 2, "0.38"},
      {2251799813685248.5, 0, 0, "2251799813685249"},
      {0.0125, 0, 3, "0.013"},  // just above the tie in binary
      {1.005, 0, 2, "1.00"},    // just below the tie in binary
      {9.999, 0, 2, "10.00"},
      {99.5, 0, 0, "100"},
      {1.5, 6, 3, " 1.500"},
      {1.6 / 25.4, 6, 3, " 0.063"},
      {1.0 / 0.0254, 6, 0, "    39"},
      {12345.6, 3, 1, "12345.6"},  // a narrow field is widened, never cut
      {0.0, 3, 0, "  0"},
      {-0.0, 0, 1, "0.0"},
      {-0.04, 0, 1, "-0.0"},
      {1e20, 0, 2, "100000000000000000000.00"},
      {2.5, 0, -1, "3"},  // negative decimals count as none
      {1.0, -5, 1, "1.0"},
      {kNaN, 4, 1, " 0.0"},
      {kInf, 0, 0, "170141183460314489226776631181521715200"},  // the largest six-byte real
      {-1e300, 0, 0, "-170141183460314489226776631181521715200"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(FixedText(row.x, row.width, row.decimals), row.expected)
        << row.x << ":" << row.width << ":" << row.decimals;
}

// Width and decimals are each limited to 255 on their own, so the whole text can still be longer
// than 255 characters.
TEST(FixedText, WidthAndDecimalsStayWithinAString) {
  EXPECT_EQ(FixedText(1.0, 100000, 0).size(), 255u);
  EXPECT_EQ(FixedText(1.0, 0, 100000).size(), 257u);  // "1." and 255 decimals
}

// Rounding to ten decimals comes before the zeros are removed, which hides the binary error of
// 1.005. One digit stays behind the point, so 3.0 does not become "3" and 4e-11 ends as "0.0".
TEST(RealStr, TenDecimalsWithTrailingZerosRemoved) {
  struct Row {
    double x;
    const char* expected;
  };
  const Row rows[] = {
      {2.5, "2.5"},
      {3.0, "3.0"},
      {0.0127, "0.0127"},
      {-1.25, "-1.25"},
      {10.0, "10.0"},
      {-0.5, "-0.5"},
      {0.0, "0.0"},
      {1.0 + 0.5 * 0.01, "1.005"},
      {1.0 - 0.2 * 0.01, "0.998"},
      {1.0 / 3.0, "0.3333333333"},
      {2.0 / 3.0, "0.6666666667"},
      {5e-11, "0.0000000001"},
      {4e-11, "0.0"},
      {1e18, "1000000000000000000.0"},
  };
  for (const Row& row : rows) EXPECT_EQ(RealStr(row.x), row.expected) << row.x;
}

// With no decimals there is no point, and trimming must then leave the digits alone.
TEST(TrimmedFixedText, KeepsOneDigitAfterThePoint) {
  struct Row {
    double x;
    int decimals;
    const char* expected;
  };
  const Row rows[] = {
      {0.0, 7, "0.0"},     {2.54, 7, "2.54"}, {-0.25, 7, "-0.25"}, {1.0 / 3.0, 7, "0.3333333"},
      {100.0, 7, "100.0"}, {5.0, 0, "5"},
  };
  for (const Row& row : rows) EXPECT_EQ(TrimmedFixedText(row.x, row.decimals), row.expected) << row.x;
}

// Unlike RealStr, this form drops the point too when no decimals are left. Only zeros behind the
// point may go: 1200 keeps both of its own.
TEST(RealText, SixDecimalsWithoutTrailingZerosOrPoint) {
  struct Row {
    double x;
    const char* expected;
  };
  const Row rows[] = {
      {0.001, "0.001"},
      {1.0, "1"},
      {0.0, "0"},
      {-2.5, "-2.5"},
      {1200.0, "1200"},
      {0.0000004, "0"},
      {0.0000006, "0.000001"},
      {1.0 / 3.0, "0.333333"},
      {-5.0, "-5"},
  };
  for (const Row& row : rows) EXPECT_EQ(RealText(row.x), row.expected) << row.x;
}

}  // namespace
}  // namespace kovran
