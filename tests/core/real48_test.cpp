// The six-byte real codec: stored vectors, rounding, range limits, exhaustive round trip.
#include "core/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace kovran {
namespace {

// Fields are compared as text so that a failed check shows the bytes in stored order, the exponent
// byte first.
std::string Hex(const Real48Bytes& bytes) {
  std::string text;
  // Two digits, the blank and the terminating null.
  char cell[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(cell, sizeof cell, "%02X ", b);
    text += cell;
  }
  text.pop_back();
  return text;
}

// Exponent byte 0xFF and all 39 stored mantissa bits set, which is (2 - 2^-39) * 2^126. The two
// constants differ only in the top bit of the last byte, the sign.
const Real48Bytes kLargestPositive = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
const Real48Bytes kLargestNegative = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The first byte is the exponent plus 129, and the mantissa follows with its low byte first and
// its leading 1 left out. 7.5 is 1.875 * 2^2: the exponent byte is 2 + 129 = 0x83, and the
// fraction 0.875 of 128 is 0x70 in the last byte.
TEST(Real48, EncodesAndDecodesTheStoredDefaults) {
  struct Row {
    double value;
    Real48Bytes bytes;
  };
  const Row rows[] = {
      {0.0254, {0x7B, 0x30, 0x2A, 0xA9, 0x13, 0x50}}, {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {7.5, {0x83, 0x00, 0x00, 0x00, 0x00, 0x70}},    {2.54, {0x82, 0xF6, 0x28, 0x5C, 0x8F, 0x22}},
      {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},    {-1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
      {-7.5, {0x83, 0x00, 0x00, 0x00, 0x00, 0xF0}},   {0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {305.0, {0x89, 0x00, 0x00, 0x00, 0x80, 0x18}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Hex(EncodeReal48(row.value)), Hex(row.bytes)) << "value " << row.value;
    // For 0.0 the tolerance below is zero as well, so that row has to decode exactly.
    const double decoded = DecodeReal48(row.bytes.data());
    // Within half a unit of the 40-bit mantissa of the value.
    EXPECT_NEAR(decoded, row.value, std::fabs(row.value) * std::ldexp(1.0, -40)) << Hex(row.bytes);
  }
}

TEST(Real48, RoundsToNearestAndTiesToEven) {
  struct Row {
    double value;
    Real48Bytes bytes;
  };
  // A double has 52 fraction bits, so the offsets down to a sixteenth of this unit are exact and
  // the rows really lie on a tie or beside it.
  const double ulp = std::ldexp(1.0, -39);  // of the mantissa at 1.0
  const Row rows[] = {
      {1.0 + ulp / 2, {0x81, 0, 0, 0, 0, 0}},             // tie, even stays
      {1.0 + ulp / 2 + ulp / 16, {0x81, 1, 0, 0, 0, 0}},  // above the tie
      {1.0 + ulp / 2 - ulp / 16, {0x81, 0, 0, 0, 0, 0}},  // below the tie
      {1.0 + 3 * ulp / 2, {0x81, 2, 0, 0, 0, 0}},         // tie, odd rounds up
      {2.0 - ulp / 4, {0x82, 0, 0, 0, 0, 0}},             // carries into the exponent
      {-(1.0 + 3 * ulp / 2), {0x81, 2, 0, 0, 0, 0x80}},
  };
  for (const Row& row : rows) EXPECT_EQ(Hex(EncodeReal48(row.value)), Hex(row.bytes)) << row.value;
}

// Values too small become plain zero without a sign, and values too large become the largest real
// of their sign. NaN has no counterpart in the format and gives the positive limit whatever its
// sign bit.
TEST(Real48, LimitsTheRange) {
  struct Row {
    double value;
    Real48Bytes bytes;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The mantissa 2 - 2^-45 rounds up to 2.0 and would need exponent byte 256, so the limit has to
  // be applied after rounding too.
  const Row rows[] = {
      {std::ldexp(1.0, -128), {0x01, 0, 0, 0, 0, 0}},  // smallest
      {std::ldexp(1.0, -129), {0, 0, 0, 0, 0, 0}},     // too small: zero
      {1e-300, {0, 0, 0, 0, 0, 0}},
      {std::numeric_limits<double>::denorm_min(), {0, 0, 0, 0, 0, 0}},
      {-1e-300, {0, 0, 0, 0, 0, 0}},
      {-0.0, {0, 0, 0, 0, 0, 0}},
      {std::ldexp(2.0 - std::ldexp(1.0, -39), 126), kLargestPositive},
      {std::ldexp(1.0, 127), kLargestPositive},                         // too large
      {std::ldexp(2.0 - std::ldexp(1.0, -45), 126), kLargestPositive},  // rounds past the largest
      {1e300, kLargestPositive},
      {-1e300, kLargestNegative},
      {inf, kLargestPositive},
      {-inf, kLargestNegative},
      {std::numeric_limits<double>::quiet_NaN(), kLargestPositive},
      {-std::numeric_limits<double>::quiet_NaN(), kLargestPositive},
  };
  for (const Row& row : rows) EXPECT_EQ(Hex(EncodeReal48(row.value)), Hex(row.bytes)) << row.value;
  // Exact comparison is right here, since a 40-bit mantissa fits into a double without loss.
  EXPECT_EQ(DecodeReal48(kLargestPositive.data()), std::ldexp(2.0 - std::ldexp(1.0, -39), 126));
  EXPECT_EQ(DecodeReal48(kLargestNegative.data()), -std::ldexp(2.0 - std::ldexp(1.0, -39), 126));
}

TEST(Real48, ExponentZeroIsZeroWhateverTheOtherBytes) {
  std::mt19937_64 random(48);
  for (int i = 0; i < 10000; ++i) {
    Real48Bytes bytes;
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    bytes[0] = 0;
    const double value = DecodeReal48(bytes.data());
    ASSERT_EQ(value, 0.0) << Hex(bytes);
    // Negative zero compares equal to 0.0, so only the sign bit shows that a set top bit in the
    // last byte was ignored.
    ASSERT_FALSE(std::signbit(value)) << Hex(bytes);
  }
}

// Exponent byte 0 is left out because all of its patterns decode to zero and would come back as
// six zero bytes. The fixed seed repeats the same patterns in each run.
TEST(Real48, EveryNonZeroPatternSurvivesDecodeAndEncode) {
  std::mt19937_64 random(129);
  for (int exponent = 1; exponent <= 255; ++exponent) {
    for (int i = 0; i < 2000; ++i) {
      Real48Bytes bytes;
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
      if (i == 0) bytes = {0, 0, 0, 0, 0, 0};                 // mantissa 1.0
      if (i == 1) bytes = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // all ones, negative
      // Has to follow the two fixed patterns, which set byte 0 to a placeholder.
      bytes[0] = static_cast<std::uint8_t>(exponent);
      const double value = DecodeReal48(bytes.data());
      ASSERT_TRUE(std::isfinite(value)) << Hex(bytes);
      ASSERT_NE(value, 0.0) << Hex(bytes);
      ASSERT_EQ(Hex(EncodeReal48(value)), Hex(bytes));
    }
  }
}

}  // namespace
}  // namespace kovran
