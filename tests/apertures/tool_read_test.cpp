// Reading TOOL files of both dialects into D-code table files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apertures/tool_file.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran {
namespace {

// Runs the two TOOL readers and ConvertToolFile on small files and compares the D-code tables they
// write. ReadToolListing takes sizes in inches followed by a shape letter and a D-code,
// ReadToolNumbered takes a tool number, sizes in fractions of an inch and a shape number. Both
// store millimetres. ConvertToolFile tries one dialect and turns to the other if the first gives
// no record. The tests steer the code through the global Settings, which the fixture resets around
// each test.
struct Expected {
  std::string Name;
  std::int16_t DCode;
  double SizeX, SizeY;  // mm
  ApertureShape Shape;
};

// Text for the failure trace only. The D-code number is not part of it, but ExpectRow compares
// that separately.
std::string Describe(const std::optional<Expected>& e) {
  if (!e) return "no record";
  return e->Name + " " + std::to_string(e->SizeX) + " x " + std::to_string(e->SizeY) + " shape " +
         std::to_string(static_cast<int>(e->Shape));
}

class ToolRead : public ::testing::Test {
 protected:
  // OvalMark and ToolFormat live in the global Settings, so a value set by one test would
  // otherwise change how the next one reads its input.
  void SetUp() override { ResetSettingsAndGlobals(); }
  void TearDown() override { ResetSettingsAndGlobals(); }

  // Runs a reader over `text` (lines joined with CR LF) and returns its records.
  std::vector<TAperture> Read(bool (*reader)(std::string_view, std::string_view), const std::string& text,
                              bool& result) {
    // IN.TOO stays in the directory after the call; BadInputNeverCrashes relies on that when it
    // converts the same input again.
    dir_.Write("IN.TOO", text);
    result = reader(dir_.File("IN.TOO"), dir_.File("OUT.COD"));
    // The table name is the same for each call. A reader that left the old table in place would be
    // noticed, because the rows without a record expect an empty one.
    return test::ApertureTableRecords(dir_.Read("OUT.COD"));
  }

  // Without a wanted record the reader must both return false and leave a table with no records;
  // otherwise exactly one record must match.
  void ExpectRow(const std::vector<TAperture>& got, bool result, const std::optional<Expected>& want,
                 const std::string& input) {
    SCOPED_TRACE("input: \"" + input + "\", expected " + Describe(want));
    if (!want) {
      EXPECT_FALSE(result);
      EXPECT_TRUE(got.empty());
      return;
    }
    EXPECT_TRUE(result);
    // Guards got[0] below. The fatal check leaves just this helper, so the caller's loop goes on
    // with the next row.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].NameText(), want->Name);
    EXPECT_EQ(got[0].DCode, want->DCode);
    // Sizes pass through a factor of 25.4 and are therefore compared with a tolerance, not for
    // equality.
    EXPECT_NEAR(got[0].SizeX, want->SizeX, 1e-9);
    EXPECT_NEAR(got[0].SizeY, want->SizeY, 1e-9);
    EXPECT_EQ(got[0].Shape, want->Shape);
  }

  test::TempDir dir_;
};

TEST_F(ToolRead, ListingDialectLines) {
  using S = ApertureShape;
  struct Row {
    std::string Line;
    unsigned OvalMark;
    std::optional<Expected> Want;
  };
  // The second field becomes SizeX and the first SizeY: 0.06, 0.04 gives 0.04 * 25.4 = 1.016 and
  // 0.06 * 25.4 = 1.524. SizeY is kept for rectangles and ovals and is 0 for the other shapes. An
  // R with both sizes equal turns into a square. Blanks and tabs may stand before a field but not
  // behind it, and D-codes run from 10 to 999. With 66 blanks in front, the cut at 80 characters
  // leaves D1, which is below that range.
  const std::vector<Row> rows = {
      {" 0.050, 0.050,  C,  D10", 0, Expected{"D10", 10, 1.27, 0, S::Round}},
      {"0.06, 0.04, R, D11", 0, Expected{"D11", 11, 1.016, 1.524, S::Rectangle}},
      {"0.05, 0.05, R, D12", 0, Expected{"D12", 12, 1.27, 0, S::Square}},
      {"0.050004,0.05,R,D12", 0, Expected{"D12", 12, 1.27, 0, S::Square}},  // closer than 0.00001 inch
      {"0.05002,0.05,R,D12", 0, Expected{"D12", 12, 1.27, 0.05002 * 25.4, S::Rectangle}},
      {"0.05,0.05,S,D13", 0, Expected{"D13", 13, 1.27, 0, S::Square}},
      {"0.05,0.03,v,d14", 0, Expected{"D14", 14, 0.762, 1.27, S::Oval}},  // letters are upper-cased
      {"0.05,0.04,O,D15", 0, Expected{"D15", 15, 1.016, 0, S::Octagon}},
      {"0.05,0.04,O,D15", 1, Expected{"D15", 15, 1.016, 1.27, S::Oval}},
      {"0.05,0.05,I,D16", 0, Expected{"D16", 16, 1.27, 0, S::Isolation}},
      {"0.05,0.05,P,D17", 0, Expected{"D17", 17, 1.27, 0, S::Passer}},
      {"0.05,0.05,T,D18", 0, Expected{"D18", 18, 1.27, 0, S::Thermal}},
      {"0.05,0.05,L,D19", 0, Expected{"D19", 19, 1.27, 0, S::Round}},
      {"0.05,0.05,X,D19", 0, Expected{"D19", 19, 1.27, 0, S::Round}},
      {"0.05,0.05,C,D010", 0, Expected{"D010", 10, 1.27, 0, S::Round}},
      {"0.05,0.05,C,D999", 0, Expected{"D999", 999, 1.27, 0, S::Round}},
      {"0.05,0.05,C,D10,further,fields", 0, Expected{"D10", 10, 1.27, 0, S::Round}},
      {" \t0.05,\t0.05,\tC,\tD10", 0, Expected{"D10", 10, 1.27, 0, S::Round}},
      {"5e-2,0.5E-1,C,D10", 0, Expected{"D10", 10, 1.27, 0, S::Round}},
      {"0.05,1e-9999,C,D10", 0, Expected{"D10", 10, 0, 0, S::Round}},  // too small: zero
      {std::string(65, ' ') + "0.05,0.05,C,D10", 0, Expected{"D10", 10, 1.27, 0, S::Round}},  // 80 characters
      {std::string(66, ' ') + "0.05,0.05,C,D10", 0, std::nullopt},  // the 81st character is cut off
      // The file is code page 437: a type letter such as Ä (8E) is one character.
      {"0.05,0.05,\x8E,D10", 0, Expected{"D10", 10, 1.27, 0, S::Round}},
      {"0.05,0.05,C,D10,Gr\x94\xE1"
       "e",
       0, Expected{"D10", 10, 1.27, 0, S::Round}},
      {"0.05,0.05,C,D1\x94", 0, std::nullopt},
      {"0.05,0.05,C,D5", 0, std::nullopt},
      {"0.05,0.05,C,D9", 0, std::nullopt},
      {"0.05,0.05,C,D1000", 0, std::nullopt},
      {"0.05,0.05,CC,D10", 0, std::nullopt},
      {"0.05,0.05,,D10", 0, std::nullopt},
      {"0.05 ,0.05,C,D10", 0, std::nullopt},  // a blank before the comma
      {"0.05,0.05,C,D10 ", 0, std::nullopt},
      {"0.05,0.05,C,10", 0, std::nullopt},
      {"0.05,0.05,C,D", 0, std::nullopt},
      {"0.05,0.05,C", 0, std::nullopt},
      {"0.05,0.05", 0, std::nullopt},
      {"0.05", 0, std::nullopt},
      {"0.05,,C,D10", 0, std::nullopt},
      {"0.05,0.05.1,C,D10", 0, std::nullopt},
      {"0.05,1e,C,D10", 0, std::nullopt},
      {"1e39,0.05,C,D10", 0, std::nullopt},    // beyond a six-byte real
      {"1e9999,0.05,C,D10", 0, std::nullopt},  // beyond a double
      {"0.05,0.05,C,D99999999999999999999", 0, std::nullopt},
      {"-0.05,0.05,C,D10", 0, std::nullopt},  // not a data line: it begins with "-"
      {"Ver Hor Type Tool", 0, std::nullopt},
      {"", 0, std::nullopt},
  };
  for (const Row& row : rows) {
    // Decides the letter O: octagon under 0, oval under 1. The two D15 rows differ in nothing
    // else.
    Settings.OvalMark = static_cast<std::uint16_t>(row.OvalMark);
    bool result = false;
    const std::vector<TAperture> got = Read(ReadToolListing, row.Line + "\r\n", result);
    ExpectRow(got, result, row.Want, row.Line + " (OvalMark " + std::to_string(row.OvalMark) + ")");
  }
}

TEST_F(ToolRead, NumberedDialectLines) {
  using S = ApertureShape;
  struct Row {
    std::string Text;  // whole file, CR LF lines
    std::optional<Expected> Want;
  };
  // Here the first size is SizeX, the reverse of the listing dialect: 60,40 gives 60 / 1000 * 25.4
  // = 1.524 and then 1.016. The divisor is 1000 until a unit line changes it, so 5 under 1/100 and
  // 500 under 1/10000 both mean 0.05 inch. It starts again at 1000 for each file. Fields four to
  // six are not looked at, which is why x,y,z passes, but the shape number in the seventh must be
  // there.
  const std::vector<Row> rows = {
      {"1,50,50,0,0,0,1", Expected{"D10", 10, 1.27, 0, S::Round}},
      {"10,50,50,0,0,0,1", Expected{"D19", 19, 1.27, 0, S::Round}},
      {"11,50,50,0,0,0,1", Expected{"D70", 70, 1.27, 0, S::Round}},
      {"13,50,50,0,0,0,1", Expected{"D20", 20, 1.27, 0, S::Round}},
      {"24,50,50,0,0,0,1", Expected{"D73", 73, 1.27, 0, S::Round}},
      {"25,50,50,0,0,0,1", Expected{"D30", 30, 1.27, 0, S::Round}},
      {"26,50,50,0,0,0,1", Expected{"D35", 35, 1.27, 0, S::Round}},
      {"990,50,50,0,0,0,1", Expected{"D999", 999, 1.27, 0, S::Round}},
      {"1,60,40,0,0,0,2", Expected{"D10", 10, 1.524, 1.016, S::Rectangle}},
      {"1,50,50,0,0,0,2", Expected{"D10", 10, 1.27, 0, S::Square}},
      {"1,50,40,0,0,0,3", Expected{"D10", 10, 1.27, 0, S::Round}},
      {"1,50,40,0,0,0,4", Expected{"D10", 10, 1.27, 1.016, S::Oval}},
      {"1,50,40,0,0,0,9", Expected{"D10", 10, 1.27, 0, S::Round}},
      {"1,50,40,x,y,z,1,more", Expected{"D10", 10, 1.27, 0, S::Round}},
      {"UNITS 1/100\r\n1,5,5,0,0,0,1", Expected{"D10", 10, 1.27, 0, S::Round}},
      {"UNITS 1/100\n1,5,5,0,0,0,1", Expected{"D10", 10, 1.27, 0, S::Round}},  // LF line ends
      {"units 1/100 inch\r\n1,5,5,0,0,0,1", Expected{"D10", 10, 1.27, 0, S::Round}},
      {"UNITS 1/10000\r\n1,500,500,0,0,0,1", Expected{"D10", 10, 1.27, 0, S::Round}},
      {"UNITS 1/100\r\nUNITS 1/0\r\nUNITS 1/\r\nUNITS 1/-5\r\n1,5,5,0,0,0,1",
       Expected{"D10", 10, 1.27, 0, S::Round}},  // invalid unit lines leave the divisor
      {"UNITS 1/99999999999999999999\r\n1,50,50,0,0,0,1", Expected{"D10", 10, 1.27, 0, S::Round}},
      {"1,50,50,0,0,0,1\r\nUNITS 1/100", Expected{"D10", 10, 1.27, 0, S::Round}},  // applies only after it
      {"0,50,50,0,0,0,1", std::nullopt},                                           // D9
      {"991,50,50,0,0,0,1", std::nullopt},                                         // D1000
      {"1,50,50,0,0,0", std::nullopt},
      {"1,50,50,0,0,0,", std::nullopt},
      {"1,50,,0,0,0,1", std::nullopt},
      {"1.5,50,50,0,0,0,1", std::nullopt},
      {"1 ,50,50,0,0,0,1", std::nullopt},
      {"1,50,50,0,0,0,1x", std::nullopt},
      {"99999999999,50,50,0,0,0,1", std::nullopt},
      {"2147483647,50,50,0,0,0,1", std::nullopt},  // D2147483656: out of range, no overflow
      {"1,1e39,50,0,0,0,1", std::nullopt},
      {" 0.050, 0.050,  C,  D10", std::nullopt},  // a listing line
  };
  for (const Row& row : rows) {
    bool result = false;
    // The appended CR LF ends the last line of the text, including those rows that already hold
    // several lines.
    const std::vector<TAperture> got = Read(ReadToolNumbered, row.Text + "\r\n", result);
    ExpectRow(got, result, row.Want, row.Text);
  }
}

TEST_F(ToolRead, KeepsTheOrderOfTheLinesAndNameTwice) {
  bool result = false;
  // The heading and the empty line are passed over without making the result false. D20 comes
  // twice and both records stay, in the order of the lines: the reader neither sorts nor merges.
  const std::vector<TAperture> got = Read(
      ReadToolListing, "HEADER\r\n0.02,0.02,C,D20\r\n\r\n0.01,0.01,C,D10\r\n0.03,0.03,C,D20\r\n", result);
  EXPECT_TRUE(result);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].NameText(), "D20");
  EXPECT_EQ(got[1].NameText(), "D10");
  EXPECT_EQ(got[2].NameText(), "D20");
}

TEST_F(ToolRead, LinesEndAtCarriageReturnsAndTheDataAtCtrlZ) {
  struct Row {
    std::string Text;
    std::vector<std::string> Names;
  };
  // Literals are split after \x1a because a hex escape takes in all hex digits that follow, so the
  // 0 of "0.01" would become part of it. In the two long rows, 16 characters and 300 X stand
  // before the D12 text, which puts it beyond character 255 where it must not be seen.
  const std::vector<Row> rows = {
      {"0.01,0.01,C,D10\r0.01,0.01,C,D11\r\n0.01,0.01,C,D12", {"D10", "D11", "D12"}},
      {"0.01,0.01,C,D10\r\n\x1a"
       "0.01,0.01,C,D11\r\n",
       {"D10"}},
      // A file edited on Linux: every LF ends a line, and CR LF stays one line end.
      {"0.01,0.01,C,D10\n0.01,0.01,C,D11\n", {"D10", "D11"}},
      {"0.01,0.01,C,D10\n\n0.01,0.01,C,D11\r\n0.01,0.01,C,D12", {"D10", "D11", "D12"}},
      {"0.01,0.01,C,D10\n\r0.01,0.01,C,D11", {"D10", "D11"}},
      {"0.01,0.01,C,D10," + std::string(300, 'X') + "0.01,0.01,C,D12\n0.01,0.01,C,D11\n", {"D10", "D11"}},
      // The rest of a line beyond 255 characters is skipped, not read as a line of its own.
      {"0.01,0.01,C,D10," + std::string(300, 'X') + "0.01,0.01,C,D12\r\n0.01,0.01,C,D11\r\n", {"D10", "D11"}},
  };
  for (const Row& row : rows) {
    bool result = false;
    const std::vector<TAperture> got = Read(ReadToolListing, row.Text, result);
    std::vector<std::string> names;
    for (const TAperture& rec : got) names.push_back(rec.NameText());
    EXPECT_EQ(names, row.Names) << "input: " << row.Text.substr(0, 60);
    // The result says whether at least one record was found.
    EXPECT_EQ(result, !row.Names.empty()) << "input: " << row.Text.substr(0, 60);
  }
}

TEST_F(ToolRead, ConvertTriesBothDialectsInTheOrderOfToolFormat) {
  const std::string listing = " 0.050, 0.050,  C,  D10\r\n";
  // Tool 11 becomes D70 and the listing line D10, so the name in the table shows which dialect was
  // read.
  const std::string numbered = "11,50,50,0,0,0,1\r\n";
  struct Row {
    std::uint16_t ToolFormat;
    std::string Text;
    std::vector<std::string> Names;
  };
  // Format 1 starts with the listing dialect, format 2 with the numbered one. The second dialect
  // is a fallback: in the mixed files its records are not added once the first has found some.
  const std::vector<Row> rows = {
      {0, listing, {"D10"}},
      {1, listing, {"D10"}},
      {2, listing, {"D10"}},
      {0, numbered, {"D70"}},
      {1, numbered, {"D70"}},
      {2, numbered, {"D70"}},
      // A file of both kinds gives the records of the dialect tried first.
      {1, listing + numbered, {"D10"}},
      {2, listing + numbered, {"D70"}},
      {1, "nothing here\r\n", {}},
  };
  for (const Row& row : rows) {
    Settings.ToolFormat = row.ToolFormat;
    dir_.Write("IN.TOO", row.Text);
    const bool result = ConvertToolFile(dir_.File("IN.TOO"), dir_.File("OUT.COD"));
    std::vector<std::string> names;
    for (const TAperture& rec : test::ApertureTableRecords(dir_.Read("OUT.COD")))
      names.push_back(rec.NameText());
    EXPECT_EQ(result, !row.Names.empty()) << "ToolFormat " << row.ToolFormat << " input " << row.Text;
    EXPECT_EQ(names, row.Names) << "ToolFormat " << row.ToolFormat << " input " << row.Text;
  }
}

TEST_F(ToolRead, FailuresReturnFalseWithoutAMessageAndKeepTheToolFile) {
  // Collects the messages shown while it is alive, so it has to exist before the first conversion.
  test::ScriptedUI ui;
  // Missing TOOL file: nothing is created.
  EXPECT_FALSE(ConvertToolFile(dir_.File("MISSING.TOO"), dir_.File("OUT.COD")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("OUT.COD")));
  // A table file that cannot be created.
  dir_.Write("IN.TOO", "0.01,0.01,C,D10\r\n");
  // The parent directories do not exist and are not created for the caller.
  EXPECT_FALSE(ConvertToolFile(dir_.File("IN.TOO"), dir_.File("NO/DIR/OUT.COD")));
  // The TOOL file itself named as the table: refused before anything is overwritten.
  EXPECT_FALSE(ConvertToolFile(dir_.File("IN.TOO"), dir_.File("IN.TOO")));
  // The same file under another spelling. Comparing the two names as text would miss it, and the
  // input would be truncated before it is read.
  EXPECT_FALSE(ConvertToolFile(dir_.File("IN.TOO"), dir_.Path() + "/./IN.TOO"));
  EXPECT_EQ(dir_.Read("IN.TOO"), "0.01,0.01,C,D10\r\n");
  // A directory is no TOOL file.
  EXPECT_FALSE(ReadToolListing(dir_.Path(), dir_.File("OUT.COD")));
  EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(ToolRead, BadInputNeverCrashes) {
  std::string garbage;
  // 131 is odd and so shares no factor with 256: each run of 256 steps produces every byte value
  // once, and 4096 bytes hold 16 such runs. The data is the same in each test run.
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 131 + 7) % 256));
  // The text with the NUL byte needs its length of 18 given, since a string built from the bare
  // literal would end after "0.05".
  const std::vector<std::string> inputs = {
      garbage,
      std::string(1 << 20, '9'),  // one huge line of digits
      std::string(1 << 16, ','),  // only commas
      "1" + std::string(100000, ',') + "\r\n",
      std::string("0.05\0,0.05,C,D10\r\n", 18),  // a NUL byte in a field
      "UNIT 1/1/1/1/\r\n1,5,5,0,0,0,1\r\n",
      "9" + std::string(400, '9') + "," + std::string(400, '9') + ",C,D10\r\n",
      "0.05,0.05,C,D" + std::string(300, '9') + "\r\n",
      std::string(5000, '\r'),
      "\x1a",
  };
  for (const std::string& input : inputs) {
    bool result = false;
    // Results are ignored on purpose here: whether a reader finds a record in such input does not
    // matter, it just has to return.
    Read(ReadToolListing, input, result);
    Read(ReadToolNumbered, input, result);
    for (int format : {0, 2}) {
      Settings.ToolFormat = static_cast<std::uint16_t>(format);
      // Converts the IN.TOO that the last Read call left behind, so the fallback between the
      // dialects meets the same input.
      ConvertToolFile(dir_.File("IN.TOO"), dir_.File("OUT.COD"));
    }
  }
  // The one line that is meaningful in these inputs reads as it should.
  bool result = false;
  const std::vector<TAperture> got = Read(ReadToolNumbered, "UNIT 1/1/1/1/\r\n1,5,5,0,0,0,1\r\n", result);
  ASSERT_EQ(got.size(), 1u);
  // The first "1/" of the unit line counts and the later ones are ignored. With divisor 1 the 5
  // means five whole inches, 127 mm.
  EXPECT_NEAR(got[0].SizeX, 5 * 25.4, 1e-9);  // divisor 1
}

}  // namespace
}  // namespace kovran
