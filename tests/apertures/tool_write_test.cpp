// Writing D-code table files as TOOL files (listing dialect), and reading them back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "apertures/tool_file.h"
#include "core/cp437.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran {
namespace {

// Checks WriteToolFile, which turns a D-code table into a TOOL file in the listing dialect, along
// with the helpers that pick the shape letter, the date text and the D-code of a tool number. The
// fixture writes a table, converts it and replaces the changing date by a fixed mark so that the
// rest can be compared byte by byte. One test sends the result back through ConvertToolFile to
// show what survives the round trip. Expected bytes are in code page 437, while the names in the
// source are UTF-8.
TAperture Make(std::string_view name, double sizeX, double sizeY, ApertureShape shape) {
  TAperture rec;
  rec.Name = name;
  rec.SizeX = sizeX;
  rec.SizeY = sizeY;
  rec.Shape = shape;
  return rec;
}

// True for a text of the form "  7-MÄR-2024    09:05:00".
bool IsDateTime(std::string text) {
  // Only the March text holds an umlaut, and it takes two bytes in UTF-8. Swapping it for a plain
  // A gives all months the same length, so the loop can compare byte by byte.
  const std::size_t umlaut = text.find("Ä");
  if (umlaut != std::string::npos) text.replace(umlaut, std::string("Ä").size(), "A");
  const std::string shape = "dd9-AAA-9999    99:99:99";  // d: blank or digit, 9: digit, A: letter
  // Must come before the loop, which indexes `text` with positions of `shape`.
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const char c = text[i];
    // This checks the form alone: an hour of 99 would pass as well.
    const bool digit = c >= '0' && c <= '9';
    const bool fits = shape[i] == 'd'   ? (digit || c == ' ')
                      : shape[i] == '9' ? digit
                      : shape[i] == 'A' ? (c >= 'A' && c <= 'Z')
                                        : c == shape[i];
    if (!fits) return false;
  }
  return true;
}

class ToolWrite : public ::testing::Test {
 protected:
  // Tests here set OvalMark, which alters both the header and the letters. The exact header
  // comparison needs the value that the reset restores.
  void SetUp() override { ResetSettingsAndGlobals(); }
  void TearDown() override { ResetSettingsAndGlobals(); }

  // Each call replaces T.COD, so a path returned earlier then names the newer table.
  std::string WriteTable(const std::vector<TAperture>& records) {
    dir_.Write("T.COD", test::ApertureTableBytes(records));
    return dir_.File("T.COD");
  }

  // The TOOL file written from `records`, with the date line's time replaced by "<now>".
  std::string Written(const std::vector<TAperture>& records) {
    EXPECT_TRUE(WriteToolFile(WriteTable(records), dir_.File("OUT.TOO")));
    std::string text = dir_.Read("OUT.TOO");
    const std::string prefix = "{ Datum / Uhrzeit  - ";
    const std::size_t at = text.find(prefix);
    // If the date line is missing or not closed, the text goes back unchanged, and the comparison
    // in the test shows what was written instead.
    if (at == std::string::npos) return text;
    const std::size_t end = text.find(" }\r\n", at);
    if (end == std::string::npos) return text;
    // The file holds Ä as a single byte of code page 437. IsDateTime searches for the UTF-8 form,
    // so the text is converted first.
    EXPECT_TRUE(IsDateTime(Cp437ToUtf8(text.substr(at + prefix.size(), end - at - prefix.size()))));
    // Takes out the prefix, the date and the closing " }" but leaves the CR LF, which is why the
    // expected header has a line end right behind the mark.
    return text.replace(at, end + 2 - at, "<now>");
  }

  test::TempDir dir_;
};

// The header in the bytes of code page 437 (ü 0x81, ö 0x94, ß 0xE1).
const std::string kHeaderOvalMark0 =
    "VANTORELLE 2.15 BLENDEN-TABELLE\r\n"
    "Abk\x81rzungen : C = Circle\r\n"
    "              L = Line\r\n"
    "              R = Rectangle\r\n"
    "              S = Square\r\n"
    "              O = Octagon\r\n"
    "              I = Isolation\r\n"
    "              P = Passer\r\n"
    "              T = Thermal\r\n"
    "              V = oVal\r\n"
    "\r\n"
    "Gr\x94\xE1"
    "en in INCH !\r\n"
    "<now>\r\n\r\n\r\n\r\n"
    "   Ver    Hor Type Tool\r\n\r\n\r\n";

TEST_F(ToolWrite, WritesTheHeaderAndOneLinePerRecordInFileOrder) {
  // The vertical size comes first, so the rectangle of 1.016 by 1.524 mm appears as 0.060, 0.040.
  // Shapes with one size repeat it in both columns, and a square is written as R with equal sizes,
  // which the reader turns back into a square. Numbers are six characters wide with three
  // decimals: 12.3456 becomes 12.346 and leaves no blank in front.
  const std::string text = Written({
      Make("D10", 1.27, 0, ApertureShape::Round),
      Make("D11", 1.016, 1.524, ApertureShape::Rectangle),
      Make("D20", 0.762, 1.27, ApertureShape::Oval),
      Make("D12", 2.54, 7, ApertureShape::Square),  // SizeY of a square is not written
      Make("D13", 25.4 * 12.3456, 0, ApertureShape::Thermal),
  });
  EXPECT_EQ(text, kHeaderOvalMark0 +
                      " 0.050, 0.050,  C,  D10\r\n"
                      " 0.060, 0.040,  R,  D11\r\n"
                      " 0.050, 0.030,  V,  D20\r\n"
                      " 0.100, 0.100,  R,  D12\r\n"
                      "12.346,12.346,  T,  D13\r\n");
}

TEST_F(ToolWrite, OvalMarkOneNamesOAnOvalAndDropsTwoHeaderLines) {
  Settings.OvalMark = 1;
  const std::string text = Written({Make("D10", 1.27, 2.54, ApertureShape::Oval)});
  // The unit line must follow the Thermal line directly: with this setting neither the V line nor
  // the empty line after it is written.
  const std::string header =
      "              T = Thermal\r\nGr\x94\xE1"
      "en in INCH !\r\n";
  EXPECT_NE(text.find("              O = Oval\r\n"), std::string::npos);
  EXPECT_NE(text.find(header), std::string::npos);
  EXPECT_EQ(text.find("V = oVal"), std::string::npos);
  // 25 is the length of this record line with its CR LF. The same number cuts it off below, so
  // that the header lines alone are counted.
  EXPECT_EQ(text.substr(text.size() - 25), " 0.100, 0.050,  O,  D10\r\n");
  std::size_t lines0 = 0;
  for (char c : kHeaderOvalMark0) lines0 += c == '\n';
  std::size_t lines1 = 0;
  for (char c : text.substr(0, text.size() - 25)) lines1 += c == '\n';
  EXPECT_EQ(lines1 + 2, lines0);
}

TEST_F(ToolWrite, LettersAndToolTexts) {
  struct Row {
    int Shape;
    char Letter0, Letter1;  // under OvalMark 0 and 1
  };
  // Under OvalMark 1 the letter O means oval, so an octagon has no letter left and is written as
  // C. Numbers outside the known shapes, such as 9 and -3, give C too.
  const std::vector<Row> rows = {{0, 'C', 'C'}, {1, 'O', 'C'}, {2, 'R', 'R'}, {3, 'R', 'R'}, {4, 'P', 'P'},
                                 {5, 'I', 'I'}, {6, 'T', 'T'}, {7, 'V', 'O'}, {9, 'C', 'C'}, {-3, 'C', 'C'}};
  for (const Row& row : rows) {
    EXPECT_EQ(ToolLetterOfShape(static_cast<ApertureShape>(row.Shape), 0), row.Letter0)
        << "shape " << row.Shape;
    EXPECT_EQ(ToolLetterOfShape(static_cast<ApertureShape>(row.Shape), 1), row.Letter1)
        << "shape " << row.Shape;
  }
  // The tool text is the first character of the name and the digits directly behind it, five
  // characters at most. D12X4 therefore stops at the X and becomes D12, and an empty name leaves
  // the field empty.
  const std::string text =
      Written({Make("D12345", 1.27, 0, ApertureShape::Round), Make("D12X4", 1.27, 0, ApertureShape::Round),
               Make("X123", 1.27, 0, ApertureShape::Round), Make("", 1.27, 0, ApertureShape::Round)});
  EXPECT_NE(text.find(",  C,  D1234\r\n"), std::string::npos);
  EXPECT_NE(text.find(",  C,  D12\r\n"), std::string::npos);
  EXPECT_NE(text.find(",  C,  X123\r\n"), std::string::npos);
  EXPECT_NE(text.find(",  C,  \r\n"), std::string::npos);
}

// The tool text counts characters, not UTF-8 bytes, and goes out in code page 437: the
// first character is kept whatever it is, the digits behind it follow.
TEST_F(ToolWrite, ToolTextsOfNamesWithUmlauts) {
  struct Row {
    const char* name;
    std::string line;  // the end of the record's line
  };
  // Letters after the first character end the text whether or not they are ASCII, so the second ß
  // of "ßß" and the ß in "Dß12" both cut it off.
  const std::vector<Row> rows = {
      {"Ü12ä",
       ",  C,  \x9A"
       "12\r\n"},
      {"ßß", ",  C,  \xE1\r\n"},
      {"D1ö", ",  C,  D1\r\n"},
      {"ä12345",
       ",  C,  \x84"
       "1234\r\n"},  // five characters of seven bytes
      {"Dß12", ",  C,  D\r\n"},
  };
  for (const Row& row : rows) {
    const std::string text = Written({Make(row.name, 1.27, 0, ApertureShape::Round)});
    // Without this the subtraction in the next line could wrap around and make substr throw.
    ASSERT_GE(text.size(), row.line.size());
    EXPECT_EQ(text.substr(text.size() - row.line.size()), row.line) << row.name;
  }
}

TEST_F(ToolWrite, ReadingBackKeepsNamesSizesAndShapes) {
  // Holds one record of each shape, the highest D-code the reader accepts, and a shape number that
  // has no letter.
  const std::vector<TAperture> table = {
      Make("D10", 1.27, 0, ApertureShape::Round),    Make("D11", 0.8, 0, ApertureShape::Octagon),
      Make("D12", 2.032, 0, ApertureShape::Square),  Make("D13", 1.016, 1.524, ApertureShape::Rectangle),
      Make("D14", 3.0, 0, ApertureShape::Passer),    Make("D15", 2.2, 0, ApertureShape::Isolation),
      Make("D16", 1.9, 0, ApertureShape::Thermal),   Make("D17", 0.762, 1.27, ApertureShape::Oval),
      Make("D999", 0.0254, 0, ApertureShape::Round), Make("D18", 1.5, 0, static_cast<ApertureShape>(9)),
  };
  for (unsigned ovalMark : {0u, 1u}) {
    Settings.OvalMark = static_cast<std::uint16_t>(ovalMark);
    ASSERT_TRUE(WriteToolFile(WriteTable(table), dir_.File("OUT.TOO")));
    ASSERT_TRUE(ConvertToolFile(dir_.File("OUT.TOO"), dir_.File("BACK.COD")));
    const std::vector<TAperture> back = test::ApertureTableRecords(dir_.Read("BACK.COD"));
    // A lost or extra line would shift the pairs compared below or index past the end of `back`.
    ASSERT_EQ(back.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      SCOPED_TRACE("OvalMark " + std::to_string(ovalMark) + ", record " + table[i].NameText());
      ApertureShape shape = table[i].Shape;
      // Two shapes cannot survive: number 9, and the octagon while O stands for oval.
      if (static_cast<int>(shape) == 9 || (ovalMark == 1 && shape == ApertureShape::Octagon))
        shape = ApertureShape::Round;  // written as C
      EXPECT_EQ(back[i].NameText(), table[i].NameText());
      EXPECT_EQ(back[i].Shape, shape);
      // Half of the last written digit is the largest rounding error. 0.8 mm is 0.031496 inch and
      // is written as 0.031, which is off by 0.000496 and just inside the limit.
      EXPECT_NEAR(back[i].SizeX / 25.4, table[i].SizeX / 25.4, 0.0005);
      EXPECT_NEAR(back[i].SizeY / 25.4, table[i].SizeY / 25.4, 0.0005);
    }
  }
}

TEST_F(ToolWrite, FailuresReturnFalseWithoutAMessage) {
  test::ScriptedUI ui;
  const std::string table = WriteTable({Make("D10", 1.27, 0, ApertureShape::Round)});
  // The output is created before the table is opened, so a missing table still leaves a header
  // behind. The opposite direction, ConvertToolFile, creates nothing in that case.
  EXPECT_FALSE(WriteToolFile(dir_.File("MISSING.COD"), dir_.File("A.TOO")));
  EXPECT_EQ(dir_.Read("A.TOO").substr(0, 11), "VANTORELLE ");  // created, header only
  EXPECT_EQ(dir_.Read("A.TOO").find("D10"), std::string::npos);

  EXPECT_FALSE(WriteToolFile(table, dir_.File("NO/DIR/A.TOO")));

  // Kept to prove that the refused call changes nothing, and used again below to build the damaged
  // table.
  const std::string bytes = dir_.Read("T.COD");
  EXPECT_FALSE(WriteToolFile(table, table));  // would destroy the table before reading it
  EXPECT_EQ(dir_.Read("T.COD"), bytes);

  dir_.Write("SHORT.COD", bytes + bytes.substr(0, 20));  // a damaged last record
  // One whole record and 20 stray bytes: the result is false, yet the line of the whole record has
  // already been written.
  EXPECT_FALSE(WriteToolFile(dir_.File("SHORT.COD"), dir_.File("B.TOO")));
  EXPECT_NE(dir_.Read("B.TOO").find(",  C,  D10\r\n"), std::string::npos);  // what came before stays

  dir_.Write("EMPTY.COD", "");
  // A table without records is a success here and gives a bare header, whereas ConvertToolFile
  // returns false when it finds no record.
  EXPECT_TRUE(WriteToolFile(dir_.File("EMPTY.COD"), dir_.File("C.TOO")));
  EXPECT_TRUE(ui.Messages.empty());
}

// A FIFO would wait for a writer, /dev/zero give empty records without end.
TEST_F(ToolWrite, ATableThatIsNoRegularFileIsRefused) {
  // A fatal check, since without the pipe the loop would test a missing file instead.
  ASSERT_EQ(::mkfifo(dir_.File("PIPE.COD").c_str(), 0600), 0);
  for (const std::string& table : {dir_.File("PIPE.COD"), std::string("/dev/zero")}) {
    EXPECT_FALSE(WriteToolFile(table, dir_.File("OUT.TOO"))) << table;
    EXPECT_EQ(dir_.Read("OUT.TOO").find("D0"), std::string::npos) << table;
  }
}

TEST(DateTimeText, DayMonthYearAndClock) {
  struct Row {
    int Day, Month, Year, Hour, Minute, Second;
    std::string Text;
  };
  // Months count from 0 as in std::tm, so 2 is March. The day is padded with blanks to three
  // characters, the clock fields with zeros to two.
  const std::vector<Row> rows = {
      {7, 2, 2024, 9, 5, 0, "  7-MÄR-2024    09:05:00"},
      {25, 11, 1993, 23, 59, 58, " 25-DEZ-1993    23:59:58"},
      {1, 0, 2000, 0, 0, 0, "  1-JAN-2000    00:00:00"},
  };
  const char* months[] = {"JAN", "FEB", "MÄR", "APR", "MAI", "JUN", "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ"};
  for (const Row& row : rows) {
    std::tm time{};
    time.tm_mday = row.Day;
    time.tm_mon = row.Month;
    // std::tm counts years from 1900.
    time.tm_year = row.Year - 1900;
    time.tm_hour = row.Hour;
    time.tm_min = row.Minute;
    time.tm_sec = row.Second;
    EXPECT_EQ(DateTimeText(time), row.Text);
  }
  for (int month = 0; month < 12; ++month) {
    std::tm time{};
    time.tm_mday = 10;
    time.tm_mon = month;
    time.tm_year = 100;
    EXPECT_EQ(DateTimeText(time), " 10-" + std::string(months[month]) + "-2000    00:00:00")
        << "month " << month;
  }
  // The form without an argument has a changing result, so its shape is all that can be compared.
  EXPECT_TRUE(IsDateTime(DateTimeText())) << DateTimeText();
  // One blank too few before the clock. This shows that IsDateTime can fail, without which the
  // checks relying on it would mean little.
  EXPECT_FALSE(IsDateTime("  7-MÄR-2024   09:05:00"));
}

TEST(ToolNumberToDCode, Ranges) {
  // Tools 1 to 10 add 9, 11 and 12 lead to D70 and D71, 13 to 22 add 7, 23 and 24 lead to D72 and
  // D73, 25 gives D30, and from 26 on the rows add 9 again. The function does not limit its
  // result: 0 gives 9 and the largest 32-bit number gives a value beyond 32 bits, hence long long.
  // Refusing D-codes outside 10 to 999 is left to the reader.
  const std::vector<std::pair<long long, long long>> rows = {{1, 10},
                                                             {10, 19},
                                                             {11, 70},
                                                             {12, 71},
                                                             {13, 20},
                                                             {22, 29},
                                                             {23, 72},
                                                             {24, 73},
                                                             {25, 30},
                                                             {26, 35},
                                                             {0, 9},
                                                             {-4, 5},
                                                             {2147483647, 2147483656}};
  for (const auto& [n, dCode] : rows) EXPECT_EQ(ToolNumberToDCode(n), dCode) << "tool " << n;
}

}  // namespace
}  // namespace kovran
