// Gerber statements as the statement file (and the splitter on bytes in memory) splits them.
#include "files/statement_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "file_test_util.h"
#include "files/file_access.h"
#include "files/statement_splitter.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

using namespace std::string_literals;

// Writes given bytes to a temporary file, reads them back through TStatementFile until AtEnd and
// compares the statements with the expected list. The table test feeds the same bytes to a
// StatementBuffer as well, so both ways of splitting must agree. A ScriptedUI set up before each
// file object collects its messages, which lets a test demand silence or one exact text. The later
// tests cover buffer boundaries, Rewind, a missing file and a refused read.
struct StatementCase {
  const char* Name;
  std::string Input;
  std::vector<std::string> Statements;  // every ReadLine up to and including the one that sets AtEnd
};

TEST(StatementFile, SplitsStatements) {
  // 300 significant characters in all; the 255 that are kept are the X and 254 sevens.
  const std::string long300 = "X" + std::string(299, '7');
  const std::vector<StatementCase> cases = {
      {"CR LF between statements", "G01X100Y-200D01*\r\nX1.5Y2*", {"G01X100Y-200D01", "X15Y2", ""}},
      {"parameter block skipped", "%FSLAX23Y23*%X10Y10D03*", {"X10Y10D03", ""}},
      {"parameter blocks over lines",
       "%FSLAX23Y23*%\r\n%MOIN*%\r\nD10*\r\nX0Y0D02*M02*",
       {"D10", "X0Y0D02", "M02", ""}},
      {"unterminated last statement", "X1Y2*X3", {"X1Y2", "X3"}},
      {"a % never closed", "X1*%ADD10C,0.1*X2*", {"X1", ""}},
      {"% drops what was collected", "X1%AB%Y2*", {"Y2", ""}},
      {"% keeps the statement started", "X1%AB%*Y2*", {"", "Y2", ""}},
      {"every terminator", "X1$Y2#Z3^A4\nB5\rC6*", {"X1", "Y2", "Z3", "A4", "B5", "C6", ""}},
      {"terminators without statement", "**\r\n*$#^X1**\r\n", {"X1", ""}},
      {"letters keep their case", "g01x1Y+2*", {"g01x1Y+2", ""}},
      {"punctuation and blanks dropped", "X 1.5, Y/2\t-3 D01*", {"X15Y2-3D01", ""}},
      {"binary garbage",
       "\xff\x80G\x01\x00 0\x7f"
       "1\xfe\x1b"
       "D02*\x90\x91*"s,
       {"G01D02", ""}},
      {"Ctrl-Z ends the data",
       "X1*X2\x1A"
       "X3*",
       {"X1", "X2"}},
      {"empty file", "", {""}},
      {"only garbage", " .,\r\n\t/", {""}},
      {"300 significant characters keep 255", long300 + "*Y1*", {long300.substr(0, 255), "Y1", ""}},
      {"the cut counts from a %", long300 + "%x%Y1*", {"Y1", ""}},
  };
  for (const StatementCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ": " + Visible(c.Input.substr(0, 60)));
    TempDir dir;
    dir.Write("in.grb", c.Input);
    ScriptedUI ui;
    TStatementFile file(dir.File("in.grb"), 1, true, false);
    ASSERT_FALSE(file.Failed());
    ReadResult read = ReadAll(file);
    EXPECT_EQ(read.Lines, c.Statements);
    // The end is noticed during a call, not before it: "X1Y2*X3" gives two statements, so
    // BeforeEnd must be 1.
    EXPECT_EQ(read.BeforeEnd + 1, read.Lines.size()) << "AtEnd must come with the last call";
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_FALSE(file.Failed());
    EXPECT_TRUE(ui.Messages.empty());

    // The same bytes in memory split the same way.
    StatementBuffer buffer(c.Input);
    std::vector<std::string> fromMemory;
    // The bound of one statement too many ends the loop if AtEnd never comes; with two expected
    // the loop stops at three, and the comparison then fails instead of the test hanging.
    while (!buffer.AtEnd() && fromMemory.size() < c.Statements.size() + 1)
      fromMemory.push_back(buffer.ReadLine());
    EXPECT_EQ(fromMemory, c.Statements) << "from memory";
    EXPECT_EQ(buffer.ReadLine(), "");
  }
}

// Statements and parameter blocks that straddle the 1 KB buffer boundaries.
TEST(StatementFile, LargeFileAcrossBuffers) {
  std::string input = "%FSLAX23Y23*%\r\n";
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    input += "X" + std::to_string(i) + ".5Y-2D01*\r\n";
    // The decimal point is no significant character, so "X7.5Y-2D01*" reads as "X75Y-2D01".
    expected.push_back("X" + std::to_string(i) + "5Y-2D01");
    // The blocks add nothing to the expected list. Their padding differs, 0 blanks at i = 0, 97 at
    // i = 97 and 82 at i = 582, so that they meet the buffer boundaries at varying offsets.
    if (i % 97 == 0) input += "%ADD" + std::to_string(i) + "C,0.1" + std::string(i % 500, ' ') + "*%";
  }
  input += "M02*\r\n";
  expected.push_back("M02");
  // Only CR LF follows "M02*", so one more call is needed to find the end, and it returns an empty
  // statement.
  expected.push_back("");
  TempDir dir;
  dir.Write("big.grb", input);
  ScriptedUI ui;
  TStatementFile file(dir.File("big.grb"), 1, true, false);
  EXPECT_EQ(ReadAll(file).Lines, expected);
  // The file stands at its end here; Rewind must drop the old buffer and position, and the leading
  // parameter block is skipped afresh.
  file.Rewind();
  EXPECT_EQ(file.ReadLine(), "X05Y-2D01");
  EXPECT_TRUE(ui.Messages.empty());
}

TEST(StatementFile, MissingFile) {
  TempDir dir;
  ScriptedUI ui;
  TStatementFile file(dir.File("fehlt.grb"), 10, true, false);
  EXPECT_TRUE(file.Failed());
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "");
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Datei " + dir.File("fehlt.grb") + " nicht gefunden !");
}

// A statement's read error sets Failed but leaves AtEnd as it was.
TEST(StatementFile, ReadErrorLeavesAtEnd) {
  TempDir dir;
  dir.Write("in.grb", "X1*");
  ScopedProbeOverride denied([](const std::string&, FileAccess) { return EACCES; });
  ScriptedUI ui;
  TStatementFile file(dir.File("in.grb"), 10, true, false);
  ASSERT_FALSE(file.Failed());
  EXPECT_EQ(file.ReadLine(), "");
  EXPECT_TRUE(file.Failed());
  // After a read error a loop that waits for AtEnd alone would go on forever, so callers have to
  // test Failed too.
  EXPECT_FALSE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "");
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Lesefehler in Datei " + dir.File("in.grb") + "  !");
}

}  // namespace
}  // namespace kovran::test
