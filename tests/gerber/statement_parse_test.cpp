// ParseStatement: one table of statement texts and what they parse to; the parse
// straight from the input buffer against the statement reader and ParseStatement.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "files/statement_file.h"
#include "gerber/gerber_statement.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran {
namespace {

using namespace std::string_literals;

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

// Bytes that begin with a statement the reader takes whole and that holds only
// coordinates and codes of up to seven digits are taken in place, up to and including
// the terminator; anything else is left (0) to the reader and ParseStatement. Ten
// blanks follow each case: a word nearer than that to the end of the bytes is left too.
TEST(ParseStatementInPlace, TakesTheCommonStatementOnly) {
  struct InPlaceCase {
    std::string bytes;
    std::size_t used;
    std::string expected;  // Describe, when taken
  };
  const InPlaceCase cases[] = {
      {"X100Y-200D01*X5*", 13, "X100 Y-200 D1 k2"},
      {"\r\n*  X6435Y+4284D03*\r\n", 20, "X6435 Y4284 D3 k3"},
      {"g01x1y2i3j-4d01m00$", 19, "G1 X1 Y2 I3 J-4 D1 k2 M0"},
      {"D10\n", 4, "D10"},
      {"X-0*", 4, "X-0"},
      {"X1234567Y0000000D0032767*", 25, "X1234567 Y0 D32767"},
      {"X12345678*", 0, ""},  // eight digits
      {"D00000001*", 0, ""},
      {"D32768*", 0, ""},
      {"X1.5*", 0, ""},   // the reader drops the point
      {"X1 Y2*", 0, ""},  // and the blank
      {"X1%FSLAX23Y23*%Y2*", 0, ""},
      {"%FS*%X1*", 0, ""},
      {"K5X1*", 0, ""},
      {"X1X2*", 0, ""},  // refused on the general road
      {"N10X1*", 0, ""},
      {"X1-2*", 0, ""},
      {"X+*", 0, ""},
      {"X1Y2", 0, ""},  // no terminator
      {"\r\n", 0, ""},
  };
  const std::string blanks(10, ' ');
  for (const InPlaceCase& c : cases) {
    TGerberStatement stmt;
    const std::size_t used = ParseStatementInPlace(c.bytes + blanks, stmt);
    EXPECT_EQ(used, c.used) << "bytes: \"" << c.bytes << "\"";
    if (used != 0 && c.used != 0) {
      EXPECT_EQ(Describe(stmt), c.expected) << "bytes: \"" << c.bytes << "\"";
    }
  }
  TGerberStatement stmt;
  EXPECT_EQ(ParseStatementInPlace("X1Y2D03*" + blanks.substr(4), stmt), 8u);
  EXPECT_EQ(ParseStatementInPlace("X1Y2D03*" + blanks.substr(5), stmt), 0u);
}

/// Every statement of a file, read the way the passes read it (in place where the bytes
/// allow, else ReadLine and ParseStatement) or on the general road only, as Describe
/// shows it; "unknown" and the text for a refused one, "(empty)" for an empty one.
struct StatementsRead {
  std::vector<std::string> statements;
  std::size_t inPlace = 0;
};

StatementsRead ReadFile(const std::string& path, bool inPlace) {
  test::ScriptedUI ui;
  TStatementFile file(path, 1, true, false);  // 1 KB: statements cross the buffer's end
  StatementsRead read;
  while (!file.AtEnd() && read.statements.size() < 100000) {
    TGerberStatement stmt;
    if (const std::size_t used = inPlace ? ParseStatementInPlace(file.Unread(), stmt) : 0; used != 0) {
      file.Skip(used);
      read.statements.push_back(Describe(stmt));
      ++read.inPlace;
      continue;
    }
    const std::string s = file.ReadLine();
    if (s.empty()) {
      read.statements.push_back("(empty)");
    } else {
      read.statements.push_back(ParseStatement(s, stmt) ? Describe(stmt) : "unknown " + s);
    }
  }
  return read;
}

// Random files over the bytes that matter to the reader and the parser, some long
// enough to cross the buffer: the same statements on both roads, and the common ones in
// place.
TEST(ParseStatementInPlace, ReadsEveryFileAsTheReaderAndParserDo) {
  std::mt19937 random(20261222);
  // NUL and a high byte are dropped bytes; a Ctrl-Z in every eighth file ends its data.
  const std::string alphabet = "XYIJDGMKZNxd0123456789000111-+. *%\r\n$\xc4"s + '\0';
  test::TempDir dir;
  std::size_t inPlace = 0;
  for (int file = 0; file < 600; ++file) {
    std::string bytes;
    const int statements = file % 10 == 0 ? 400 : 12;
    for (int i = 0; i < statements; ++i) {
      if (random() % 2 == 0) {
        bytes += "X" + std::to_string(random() % 100000) + "Y-" + std::to_string(random() % 1000) + "D0" +
                 std::to_string(random() % 4) + "*\r\n";
      } else {
        for (auto n = random() % 12; n > 0; --n) bytes += alphabet[random() % alphabet.size()];
      }
    }
    if (file % 8 == 3 && bytes.size() >= 2)
      bytes.insert(bytes.size() / 2 + random() % (bytes.size() / 2), 1, '\x1a');
    dir.Write("f.grb", bytes);
    const StatementsRead fast = ReadFile(dir.File("f.grb"), true);
    const StatementsRead general = ReadFile(dir.File("f.grb"), false);
    ASSERT_EQ(fast.statements, general.statements) << "file " << file << ": \"" << bytes << "\"";
    inPlace += fast.inPlace;
  }
  EXPECT_GT(inPlace, 4000u);
}

}  // namespace
}  // namespace kovran
