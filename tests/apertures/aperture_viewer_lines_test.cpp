// The aperture viewer's lines: the header in mm or mil, one line per record in file
// order with the exact texts, the undefined line, the read error and the 399-record cut.
#include "apertures/aperture_viewer_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/conversion_input.h"
#include "support/temp_dir.h"

namespace kovran {
namespace {

using test::Aperture;

// Checks the text lines that show a D-code table file to the user. ViewerLine and ViewerHeaderLine
// are compared with literal texts first. The fixture then writes whole tables into a temporary
// directory and checks the list that ReadViewerLines builds from them. Those list tests take their
// header from ViewerHeaderLine, so a change of its wording has to be made in one test only. Blanks
// spells out the padding before the shape word, which would be hard to count inside a literal.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The size fills seven characters after the colon, with two decimals in mm and none in mil: 2.0 mm
// is 78.74 mil and shows as 79, 1.5 mm is 59.06 mil and shows as 59. Rectangles and ovals add a
// second size of 13 characters; with the 6 blanks behind it that makes the same 19 columns the
// other shapes leave blank, so the shape words line up.
TEST(ViewerLine, ShowsNameSizesAndShapeWordInTheDisplayUnit) {
  struct Row {
    TAperture rec;
    std::uint16_t unit;  // 0 mm, 1 mil
    std::string expected;
  };
  TAperture unknownShape = Aperture(15, 0.5, ApertureShape::Round);
  // A shape number without a word of its own must fall back to "Rund".
  unknownShape.Shape = static_cast<ApertureShape>(9);
  TAperture longName = Aperture(1234, 0.5, ApertureShape::Round);
  // A first size of zero gives the undefined line in either unit, and the shape is then left out.
  // Names are not padded, so D100 moves the rest of its line one column to the right.
  const Row rows[] = {
      {Aperture(10, 1.27, ApertureShape::Round), 0, " D10  :   1.27" + Blanks(19) + "Rund"},
      {Aperture(10, 1.27, ApertureShape::Round), 1, " D10  :     50" + Blanks(19) + "Rund"},
      {Aperture(11, 2.0, ApertureShape::Rectangle, 1.5), 0,
       " D11  :   2.00   *     1.50" + Blanks(6) + "RechtEck"},
      {Aperture(11, 2.0, ApertureShape::Rectangle, 1.5), 1,
       " D11  :     79   *       59" + Blanks(6) + "RechtEck"},
      {Aperture(12, 1.0, ApertureShape::Oval, 0.5), 0, " D12  :   1.00   *     0.50" + Blanks(6) + "Oval"},
      {Aperture(13, 0.8, ApertureShape::Octagon), 0, " D13  :   0.80" + Blanks(19) + "Achteck"},
      {Aperture(14, 0.8, ApertureShape::Square, 0.6), 0, " D14  :   0.80" + Blanks(19) + "Quadrat"},
      {Aperture(16, 3.0, ApertureShape::Passer), 0, " D16  :   3.00" + Blanks(19) + "Passer"},
      {Aperture(17, 3.0, ApertureShape::Isolation), 0, " D17  :   3.00" + Blanks(19) + "Isolation"},
      {Aperture(18, 3.0, ApertureShape::Thermal), 0, " D18  :   3.00" + Blanks(19) + "Thermal"},
      {unknownShape, 0, " D15  :   0.50" + Blanks(19) + "Rund"},
      {longName, 0, " D123  :   0.50" + Blanks(19) + "Rund"},  // cut to 4 characters
      {Aperture(100, 123.456, ApertureShape::Round), 0, " D100  : 123.46" + Blanks(19) + "Rund"},
      {Aperture(99, 0.0, ApertureShape::Round), 0, " D99  :           - undefiniert -"},
      {Aperture(99, 0.0, ApertureShape::Round), 1, " D99  :           - undefiniert -"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ViewerLine(row.rec, row.unit), row.expected) << row.rec.NameText() << " unit " << row.unit;
}

TEST(ViewerHeaderLine, NamesTheDisplayUnit) {
  EXPECT_EQ(ViewerHeaderLine(0), " D-Code:  Horizontal   Vertikal   Form    Größen:mm");
  EXPECT_EQ(ViewerHeaderLine(1), " D-Code:  Horizontal   Vertikal   Form    Größen:mil");
}

class ReadViewerLinesTest : public ::testing::Test {
 protected:
  // `tail` goes behind the encoded records, which lets a test end the table in the middle of a
  // record.
  std::string Table(std::string_view name, const std::vector<TAperture>& records,
                    std::string_view tail = "") {
    dir_.Write(name, test::ApertureTableBytes(records) + std::string(tail));
    return dir_.File(name);
  }
  test::TempDir dir_;
};

TEST_F(ReadViewerLinesTest, ListsTheRecordsInFileOrderAfterTheHeader) {
  // Name order would put D100 before D11: the viewer keeps the order of the file.
  const std::string name =
      Table("T.COD", {Aperture(11, 1.0, ApertureShape::Round), Aperture(100, 2.0, ApertureShape::Square),
                      Aperture(12, 0.0, ApertureShape::Round)});
  EXPECT_EQ(ReadViewerLines(name, 0),
            (std::vector<std::string>{ViewerHeaderLine(0), " D11  :   1.00" + Blanks(19) + "Rund",
                                      " D100  :   2.00" + Blanks(19) + "Quadrat",
                                      " D12  :           - undefiniert -"}));
}

TEST_F(ReadViewerLinesTest, AnEmptyFileShowsTheHeaderOnly) {
  // A table without records is valid, so no error line may follow the header.
  EXPECT_EQ(ReadViewerLines(Table("EMPTY.COD", {}), 1), std::vector<std::string>{ViewerHeaderLine(1)});
}

TEST_F(ReadViewerLinesTest, UnreadableFilesEndWithTheErrorLineAfterWhatWasRead) {
  struct Row {
    const char* what;
    std::string name;
    std::size_t records;  // lines read before the error line
  };
  const std::vector<TAperture> two{Aperture(10, 1.0, ApertureShape::Round),
                                   Aperture(11, 1.0, ApertureShape::Round)};
  const Row rows[] = {
      {"a short last record", Table("SHORT.COD", two, "D12"), 2},
      {"a record shorter than one", Table("TINY.COD", {}, std::string(26, 'x')), 0},
      {"a missing file", dir_.File("MISSING.COD"), 0},
      {"a directory", dir_.Path(), 0},
  };
  for (const Row& row : rows) {
    const std::vector<std::string> lines = ReadViewerLines(row.name, 0);
    // The header and the error line make up the 2. A fatal check, because back() on an empty list
    // would be undefined.
    ASSERT_EQ(lines.size(), row.records + 2) << row.what;
    EXPECT_EQ(lines.back(), "Fehler beim Lesen der Datei" + row.name) << row.what;
  }
}

TEST_F(ReadViewerLinesTest, ShowsAtMost399Records) {
  // 399 just fits, 400 is the first count that loses a record. The cut adds no line of its own:
  // the list ends with record i = 398, that is 10 + 398 = 408.
  for (int count : {399, 400, 10000}) {
    std::vector<TAperture> records;
    for (int i = 0; i < count; ++i) records.push_back(Aperture(10 + i, 1.0, ApertureShape::Round));
    const std::vector<std::string> lines = ReadViewerLines(Table("MANY.COD", records), 0);
    ASSERT_EQ(lines.size(), 400u) << count;
    EXPECT_EQ(lines.back(), " D408  :   1.00" + Blanks(19) + "Rund") << count;  // record 399 is D408
  }
}

}  // namespace
}  // namespace kovran
