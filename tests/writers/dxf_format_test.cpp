// The DXF line formats and the layer-name rules.
#include "writers/dxf_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/number_text.h"

namespace kovran {
namespace {

TEST(DxfFormat, CodesAndIntegersAreRightAligned) {
  EXPECT_EQ(DxfCode(0), "  0");
  EXPECT_EQ(DxfCode(8), "  8");
  EXPECT_EQ(DxfCode(10), " 10");
  EXPECT_EQ(DxfCode(999), "999");
  EXPECT_EQ(DxfInt(1), "     1");
  EXPECT_EQ(DxfInt(64), "    64");
  EXPECT_EQ(DxfInt(65535), " 65535");
}

TEST(DxfFormat, RealsHaveSevenDecimalsWithoutTrailingZeros) {
  struct Row {
    double value;
    std::string text;
  };
  const Row rows[] = {
      {0.0, "0.0"},
      {2.54, "2.54"},
      {-0.25, "-0.25"},
      {1.0 / 3.0, "0.3333333"},
      {10.0, "10.0"},
      {-5.08, "-5.08"},
      {0.00000006, "0.0000001"},
      {0.00000004, "0.0"},
      {12345.6789, "12345.6789"},
      {0.4142135623730951, "0.4142136"},
  };
  for (const Row& row : rows) EXPECT_EQ(DxfReal(row.value), row.text) << row.value;
}

// The number texts of the drawing follow the one rule of every number text.
TEST(DxfFormat, RealsFollowTheSharedNumberRule) {
  std::uint64_t state = 12345;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 11;
  };
  std::vector<double> values = {1.0 / 256, -1.0 / 256, 3.0 / 256, 1e15, -1e15, 1e20, 5e-8, -0.0, 0.0, 1e300};
  for (int n = 0; n < 100000; ++n) {
    const double unit = static_cast<double>(next()) / 9007199254740992.0;  // [0, 1)
    values.push_back((unit - 0.5) * std::pow(10.0, static_cast<double>(next() % 16) - 6.0));
    values.push_back(static_cast<double>(static_cast<std::int64_t>(next() % 2000000) - 1000000) / 1024.0);
  }
  for (const double value : values) ASSERT_EQ(DxfReal(value), TrimmedFixedText(value, 7)) << value;
  EXPECT_EQ(DxfReal(1.0 / 256), "0.0039063");  // 0.00390625: the tie goes away from zero
  EXPECT_EQ(DxfReal(-3.0 / 256), "-0.0117188");
}

// The text written in place is the shared rule's text for every kind of value: random
// bit patterns over the whole range, exact ties at the seventh decimal (odd multiples
// of 2^-8) up to the largest, values a few steps beside a rounding edge or a tie, the
// edge of the integer road at 1e15, subnormals, and the values without digits.
TEST(DxfFormat, RealsWrittenInPlaceMatchTheSharedRule) {
  std::uint64_t state = 987654321;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 11;
  };
  const auto bits = [](std::uint64_t pattern) {
    double value;
    std::memcpy(&value, &pattern, sizeof value);
    return value;
  };
  std::vector<double> values = {0.0,
                                -0.0,
                                1e15,
                                -1e15,
                                std::nextafter(1e15, 0.0),
                                999999999999999.9,
                                0x1p52,
                                0x1p49 + 0.5,
                                0.99999995,
                                -0.99999995,
                                9.99999995,
                                0.00000005,
                                -0.00000005,
                                4.9e-324,
                                -4.9e-324,
                                2.2250738585072014e-308,
                                0x1p-64,
                                0x1p-63,
                                1.7e38,
                                1e300,
                                -1e300,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::lowest()};
  for (int n = 0; n < 200000; ++n) {
    const double random = bits(state = state * 6364136223846793005ull + 1442695040888963407ull);
    values.push_back(random);
    // Exponents that reach the decimals: 2^-40 to 2^50.
    values.push_back(std::ldexp(static_cast<double>(next() | 1), static_cast<int>(next() % 91) - 93));
    const double tie = static_cast<double>((next() >> (next() % 52)) | 1) / 256.0;
    values.push_back(next() % 2 ? tie : -tie);
    double edge =
        static_cast<double>(static_cast<std::int64_t>(next() % 20000000000ull) - 10000000000ll) / 1e7;
    if (next() % 2) edge += 0.5e-7;
    for (int step = static_cast<int>(next() % 4); step > 0; --step)
      edge = std::nextafter(edge, next() % 2 ? 1e300 : -1e300);
    values.push_back(edge);
  }
  for (const double value : values) {
    std::array<char, kMaxDxfReal + 8> text;
    text.fill('#');
    char* end = PutDxfReal(text.data(), value);
    ASSERT_LE(static_cast<std::size_t>(end - text.data()), kMaxDxfReal) << value;
    ASSERT_EQ(std::string(text.data(), end), TrimmedFixedText(value, 7)) << value;
  }
}

// A builder's lines are the line formats' texts, each with CR LF.
TEST(DxfFormat, LinesJoinCodesTextsAndNumbers) {
  DxfLines lines;
  lines.Text("stale");
  lines.Clear();
  for (const int code : {0, 8, 10, 999, -1, 1000}) lines.Code(code);
  lines.Text("VERTEX");
  for (const double value : {2.54, -1.0 / 256, 1e20}) lines.Real(value);
  std::string expected;
  for (const int code : {0, 8, 10, 999, -1, 1000}) expected += DxfCode(code) + "\r\n";
  expected += "VERTEX\r\n";
  for (const double value : {2.54, -1.0 / 256, 1e20}) expected += TrimmedFixedText(value, 7) + "\r\n";
  EXPECT_EQ(lines.View(), expected);
}

TEST(DxfFormat, LayerNamesUpperCaseAsciiAndLatinLetters) {
  struct Row {
    std::string name, upper;
  };
  const Row rows[] = {
      {"Unten", "UNTEN"}, {"Lötseite oben", "LÖTSEITE OBEN"},
      {"äöüàþ", "ÄÖÜÀÞ"}, {"ß÷ÿ", "ß÷ÿ"},    // no single capital of the same length
      {"φ-1", "φ-1"},     {"\xC3", "\xC3"},  // a cut sequence stays as it is
  };
  for (const Row& row : rows) EXPECT_EQ(DxfUpperCase(row.name), row.upper) << row.name;
}

TEST(DxfFormat, LayerNamesBecomeWindows1252Bytes) {
  struct Row {
    std::string name, bytes;
  };
  const Row rows[] = {
      {"UNTEN 2", "UNTEN 2"},
      {"LÖT", "L\xD6T"},
      {"Ä\xC2\xA0", "\xC4\xA0"},
      {"A\r\nB", "A__B"},  // would break the line structure
      {"\x7F", "_"},
      {"\xC2\x85", "_"},            // a C1 control character
      {"φ€", "__"},                 // outside Latin-1
      {"\xC3", "_"},                // a cut sequence
      {"\x80Z", "_Z"},              // a stray continuation byte
      {"\xF0\x9F\x98\x80!", "_!"},  // one character of four bytes
  };
  for (const Row& row : rows) EXPECT_EQ(DxfNameBytes(row.name), row.bytes) << row.name;
}

}  // namespace
}  // namespace kovran
