// The DXF line formats and the layer-name rules.
#include "writers/dxf_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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
