// ParseStatement: one table of statement texts and what they parse to.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gerber/gerber_statement.h"

namespace kovran {
namespace {

std::string Number(double v) {
  char text[48];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

/// The words a statement holds, in a fixed order: "G1 X100 Y-200 D1 k2 M-1" without
/// the absent ones; k is DKind.
std::string Describe(const TGerberStatement& s) {
  std::string text;
  auto add = [&](const std::string& word) { text += (text.empty() ? "" : " ") + word; };
  if (s.G != -1) add("G" + std::to_string(s.G));
  if (s.HasX) add("X" + Number(s.X));
  if (s.HasY) add("Y" + Number(s.Y));
  if (s.HasI) add("I" + Number(s.I));
  if (s.HasJ) add("J" + Number(s.J));
  if (s.D != -1) add("D" + std::to_string(s.D));
  if (s.DKind != dkNone) add("k" + std::to_string(s.DKind));
  if (s.M != -1) add("M" + std::to_string(s.M));
  return text.empty() ? "(nothing)" : text;
}

struct ParseCase {
  std::string text;
  std::string expected;  // Describe of the statement, or "unknown" for a refused one
};

TEST(ParseStatement, TextsAndWhatTheyParseTo) {
  const std::string forty(40, '9');
  const ParseCase cases[] = {
      {"G01X100Y-200D01", "G1 X100 Y-200 D1 k2"},
      {"x100y200d03", "X100 Y200 D3 k3"},
      {"X100Y200D03", "X100 Y200 D3 k3"},
      {"D01X100Y200", "X100 Y200 D1 k2"},
      {"X100D01Y200", "X100 Y200 D1 k2"},
      {"D02", "D2 k1"},
      {"D07", "D7"},
      {"D0", "D0"},
      {"D10", "D10"},
      {"G54D10", "G54 D10"},
      {"G55D10", "G55 D10"},
      {"M02", "M2"},
      {"M30", "M30"},
      {"X-150Y+020", "X-150 Y20"},
      {"X000150", "X150"},
      {"K5Z-3X10", "X10"},
      {"X10K5", "X10"},
      {"Z", "(nothing)"},
      {"G02X100Y0I50J0D01", "G2 X100 Y0 I50 J0 D1 k2"},
      {"I-5J+7", "I-5 J7"},
      {"X1.5", "X1.5"},
      {"X.5", "X0.5"},
      {"X5.", "X5"},
      {"X-0", "X-0"},
      {"D32767", "D32767"},
      {"G" + std::string(38, '0') + "75", "G75"},
      {"G" + std::string(39, '0') + "75", "G7"},
      // A number keeps its first 40 characters.
      {"X" + forty + "123", "X" + Number(std::stod(forty))},
      {"X-" + forty, "X" + Number(-std::stod(std::string(39, '9')))},
      {"X99999999999999999999", "X1e+20"},
      // Unknown commands.
      {"", "unknown"},
      {"G04COMMENT", "unknown"},
      {"N10X5", "unknown"},
      {"F100", "unknown"},
      {"X100X200", "unknown"},
      {"D01D02", "unknown"},
      {"G01G02", "unknown"},
      {"M02M02", "unknown"},
      {"XY100", "unknown"},
      {"X", "unknown"},
      {"X-", "unknown"},
      {"X+", "unknown"},
      {"X1-2", "unknown"},
      {"X--5", "unknown"},
      {"X1.2.3", "unknown"},
      {"X.", "unknown"},
      {"D-3", "unknown"},
      {"D", "unknown"},
      {"G", "unknown"},
      {"D+3", "unknown"},
      {"D3.0", "unknown"},
      {"5X10", "unknown"},
      {"-X10", "unknown"},
      {"X10 Y10", "unknown"},
      {"X10\xC4Y10", "unknown"},
      {"D32768", "unknown"},
      {"G99999", "unknown"},
      {"M" + forty, "unknown"},
      {"D" + forty + forty, "unknown"},
  };
  for (const ParseCase& c : cases) {
    TGerberStatement stmt;
    const bool ok = ParseStatement(c.text, stmt);
    EXPECT_EQ(ok ? Describe(stmt) : "unknown", c.expected) << "statement: \"" << c.text << "\"";
  }
}

TEST(ParseStatement, ResetsTheStatementBeforeEachParse) {
  TGerberStatement stmt;
  ASSERT_TRUE(ParseStatement("G02X1Y2I3J4D01M00", stmt));
  ASSERT_TRUE(ParseStatement("Z1", stmt));
  EXPECT_EQ(Describe(stmt), "(nothing)");
  EXPECT_EQ(stmt.X, 0.0);
  EXPECT_EQ(stmt.I, 0.0);
}

// A D word with leading zeros beyond the number limit is cut to its first 40 digits:
// forty zeros then "10" reads as D0.
TEST(ParseStatement, CutsACodeTextToFortyCharacters) {
  TGerberStatement stmt;
  ASSERT_TRUE(ParseStatement("D" + std::string(40, '0') + "10", stmt));
  EXPECT_EQ(stmt.D, 0);
  EXPECT_EQ(stmt.DKind, dkNone);
}

}  // namespace
}  // namespace kovran
