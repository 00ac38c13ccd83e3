// The page set-up and the fixed header lines of a PostScript page: format choice, page
// box, placement, and the lines that carry them.
#include "writers/ps_page.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "settings/settings.h"
#include "writers/ps_header.h"

namespace kovran::test {
namespace {

// One page case: the board and settings going in, the results expected. The extent lists low X,
// high X, low Y, high Y, so {10, 460, 0, 100} is 450 mm wide and 100 mm high.
struct PageRow {
  std::string label;
  TBoardExtent extent;  // mm
  std::uint16_t align = 0;
  // 2 mirrors the page, which moves the X placement by the board's width: 100 + 7.5 mm, written as
  // 108.
  std::uint16_t options = 0;
  bool panel = false;
  // expected
  int format;
  // In points of 1/72 inch, rounded: the 305 mm film width gives 305 / 25.4 * 72 = 864.6, so 865.
  std::string boundingBox;
  std::string formatLine;
  std::string placement;
  std::string formatText;
};

// Boards wider than high take landscape, the others portrait, and the sizes grow from A4 over A3
// to film: 285 mm still fits A4 and 410 mm A3. A film adds 5 mm to the board's size or to its far
// coordinate, whichever is larger, so X 10 to 460 needs 465 mm and X -600 to -150 only 455.
// Centring halves the free space and takes off 7.5 mm: 284.5 mm on A4 gives 6.25 - 7.5 = -1.25,
// written as -1. On film such a negative result becomes 0.
TEST(PsPageSetup, FormatPageBoxAndPlacementLines) {
  // clang-format off
  const std::vector<PageRow> rows = {
      {"100 x 80 mm", {0, 100, 0, 80}, 0, 0, false, 0, "%%BoundingBox: 0 0 842 595",
       "851 595 PageFormat 72 25.4 div dup scale A4quer", "8 8 tra", "DIN A4 quer (297 * 210 mm)"},
      {"80 x 100 mm", {0, 80, 0, 100}, 0, 0, false, 1, "%%BoundingBox: 0 0 595 842",
       "851 595 PageFormat 72 25.4 div dup scale A4hoch", "8 8 tra", "DIN A4 hoch (210 * 297 mm)"},
      {"290 x 200 mm: 290 is over 285", {0, 290, 0, 200}, 0, 0, false, 2, "%%BoundingBox: 0 0 1191 842",
       "851 1191 PageFormat 72 25.4 div dup scale A3quer", "8 8 tra", "DIN A3 quer (420 * 297 mm)"},
      {"100 x 300 mm", {0, 100, 0, 300}, 0, 0, false, 3, "%%BoundingBox: 0 0 842 1191",
       "851 1191 PageFormat 72 25.4 div dup scale A3hoch", "8 8 tra", "DIN A3 hoch (297 * 420 mm)"},
      {"100 x 450 mm: film 305 x 455", {0, 100, 0, 450}, 0, 0, false, 5, "%%BoundingBox: 0 0 865 1290",
       "865 1290 PageFormat 72 25.4 div dup scale FIhoch", "8 8 tra", "Film hoch (305 455* mm)"},
      {"450 x 100 mm at X 10: film 465 long", {10, 460, 0, 100}, 0, 0, false, 4, "%%BoundingBox: 0 0 1318 865",
       "865 1318 PageFormat 72 25.4 div dup scale FIquer", "8 8 tra", "Film quer (465 305* mm)"},
      {"film below the origin is as long as the board needs", {-600, -150, 0, 100}, 0, 0, false, 4,
       "%%BoundingBox: 0 0 1290 865", "865 1290 PageFormat 72 25.4 div dup scale FIquer", "8 8 tra",
       "Film quer (455 305* mm)"},
      {"285 wide still fits A4", {0, 285, 0, 10}, 0, 0, false, 0, "%%BoundingBox: 0 0 842 595",
       "851 595 PageFormat 72 25.4 div dup scale A4quer", "8 8 tra", "DIN A4 quer (297 * 210 mm)"},
      {"410 high still fits A3", {0, 10, 0, 410}, 0, 0, false, 3, "%%BoundingBox: 0 0 842 1191",
       "851 1191 PageFormat 72 25.4 div dup scale A3hoch", "8 8 tra", "DIN A3 hoch (297 * 420 mm)"},
      {"a square board counts as portrait", {0, 100, 0, 100}, 0, 0, false, 1, "%%BoundingBox: 0 0 595 842",
       "851 595 PageFormat 72 25.4 div dup scale A4hoch", "8 8 tra", "DIN A4 hoch (210 * 297 mm)"},
      {"one flash: a board of no size", {5, 5, 5, 5}, 1, 0, false, 1, "%%BoundingBox: 0 0 595 842",
       "851 595 PageFormat 72 25.4 div dup scale A4hoch", "98 141 tra", "DIN A4 hoch (210 * 297 mm)"},
      {"centred 100 x 80", {0, 100, 0, 80}, 1, 0, false, 0, "%%BoundingBox: 0 0 842 595",
       "851 595 PageFormat 72 25.4 div dup scale A4quer", "91 58 tra", "DIN A4 quer (297 * 210 mm)"},
      {"mirrored 100 x 80", {0, 100, 0, 80}, 0, 2, false, 0, "%%BoundingBox: 0 0 842 595",
       "851 595 PageFormat 72 25.4 div dup scale A4quer", "108 8 tra spi", "DIN A4 quer (297 * 210 mm)"},
      {"centred on a film: across it, and along it no lower than the film's edge", {0, 100, 0, 450}, 1, 0,
       false, 5, "%%BoundingBox: 0 0 865 1290", "865 1290 PageFormat 72 25.4 div dup scale FIhoch", "95 0 tra",
       "Film hoch (305 455* mm)"},
      {"centred 284.5 wide on A4: the margins reach past the paper's edge", {0, 284.5, 0, 0}, 1, 0, false, 0,
       "%%BoundingBox: 0 0 842 595", "851 595 PageFormat 72 25.4 div dup scale A4quer", "-1 98 tra",
       "DIN A4 quer (297 * 210 mm)"},
      {"centred 408 wide on A3 as well", {0, 408, 0, 10}, 1, 0, false, 2, "%%BoundingBox: 0 0 1191 842",
       "851 1191 PageFormat 72 25.4 div dup scale A3quer", "-2 136 tra", "DIN A3 quer (420 * 297 mm)"},
      {"centred 10 wide and 408 high on A3 portrait", {0, 10, 0, 408}, 1, 0, false, 3,
       "%%BoundingBox: 0 0 842 1191", "851 1191 PageFormat 72 25.4 div dup scale A3hoch", "136 -2 tra",
       "DIN A3 hoch (297 * 420 mm)"},
      {"centred across a film narrower than board and margins: never below its edge", {0, 600, 0, 300}, 1, 0,
       false, 4, "%%BoundingBox: 0 0 1715 865", "865 1715 PageFormat 72 25.4 div dup scale FIquer", "0 0 tra",
       "Film quer (605 305* mm)"},
      {"a panel piece is film, never centred", {0, 100, 0, 80}, 1, 0, true, 4, "%%BoundingBox: 0 0 298 865",
       "865 298 PageFormat 72 25.4 div dup scale FIquer", "8 8 tra", "Nutzen   100 *    80 mm"},
  };
  // clang-format on
  for (const PageRow& row : rows) {
    TSettings settings;
    settings.PsAlign = row.align;
    settings.PsOptions = row.options;
    const TPsPageSetup page = PsPageSetup(row.extent, settings, row.panel);
    EXPECT_EQ(page.PaperFormat, row.format) << row.label;
    // The bounding box is the fourth header line; FixedLinesOfThePage checks the others and leaves
    // this one to the table.
    EXPECT_EQ(PsHeadLines("B.GRB", page)[3], row.boundingBox) << row.label;
    EXPECT_EQ(PsPageFormatLine(page), row.formatLine) << row.label;
    EXPECT_EQ(PsPlacementLine(page, settings), row.placement) << row.label;
    EXPECT_EQ(page.FormatText, row.formatText) << row.label;
    // The last row asks for centring as a panel piece, so the flag cannot simply repeat the
    // setting.
    EXPECT_EQ(page.Centred, row.align == 1 && !row.panel) << row.label;
  }
}

// Checks the numbers before they are rounded for the placement line. On A4 landscape the centred
// shifts are (297 - 100) / 2 - 7.5 = 91 and (210 - 80) / 2 - 7.5 = 57.5, which the table above can
// only show as 58.
TEST(PsPageSetup, CentringSubtractsBothMarginsAndScaleAppliesToBoardOnly) {
  TSettings settings;
  settings.PsAlign = 1;
  TPsPageSetup page = PsPageSetup({0, 100, 0, 80}, settings, false);
  EXPECT_DOUBLE_EQ(page.ShiftX, 91.0);
  EXPECT_DOUBLE_EQ(page.ShiftY, 57.5);

  // PsScale 2: the board is 200 × 160 on paper (A4 landscape), its offsets scale too,
  // the margin does not.
  settings.PsAlign = 0;
  settings.PsScale = 2.0;
  // The low corner at X 10, Y -5 is moved to the origin, so the offsets are its negated
  // coordinates times the scale: -20 mm and +10 mm, held in drawing units.
  page = PsPageSetup({10, 110, -5, 75}, settings, false);
  EXPECT_DOUBLE_EQ(page.BoardWidth, 200.0);
  EXPECT_DOUBLE_EQ(page.BoardHeight, 160.0);
  EXPECT_EQ(page.PaperFormat, pfA4Landscape);
  EXPECT_NEAR(page.OffsetX, -20.0 * kMmToDrawingUnits, 1e-9);
  EXPECT_NEAR(page.OffsetY, 10.0 * kMmToDrawingUnits, 1e-9);
  EXPECT_DOUBLE_EQ(page.ShiftX, 7.5);
}

// A header comment ends with its line, so a line break in the name would let an interpreter read
// the rest as program text. Control characters therefore become one question mark each: CR LF
// gives two. Percent signs, brackets and bytes above 127 stay as they are.
TEST(PsHeader, TheTitleIsOneCommentLineWhateverTheName) {
  struct TitleCase {
    std::string Name;
    std::string Title;
  };
  // The last name is built with its length, 4 + 1 + 5 = 10 bytes, because a plain C string would
  // end at the NUL.
  const TitleCase cases[] = {
      {"/home/u/Platine (neu)/B\\1.GRB", "%%Title: /home/u/Platine (neu)/B\\1.GRB"},
      {"/t/\xc3\xa4 %!PS) [x] {y}.GRB", "%%Title: /t/\xc3\xa4 %!PS) [x] {y}.GRB"},
      {"/t/a\n(pwned) print\n.GRB", "%%Title: /t/a?(pwned) print?.GRB"},
      {"/t/a\r\n showpage\r.GRB", "%%Title: /t/a?? showpage?.GRB"},
      {"/t/a\fquit\x04\x7f\x1a.GRB", "%%Title: /t/a?quit???.GRB"},
      {std::string("/t/a\0b.GRB", 10), "%%Title: /t/a?b.GRB"},
  };
  TPsPageSetup page = PsPageSetup({0, 100, 0, 80}, TSettings{}, false);
  for (const TitleCase& c : cases) EXPECT_EQ(PsHeadLines(c.Name, page)[1], c.Title) << c.Name;
}

TEST(PsHeader, FixedLinesOfThePage) {
  TSettings settings;
  TPsPageSetup page = PsPageSetup({0, 100, 0, 80}, settings, false);
  const std::vector<std::string> head = PsHeadLines("C:/X/B.GRB", page);
  ASSERT_EQ(head.size(), 10u);
  EXPECT_EQ(head[0], "%!PS-Adobe-2.0");
  EXPECT_EQ(head[1], "%%Title: C:/X/B.GRB");
  EXPECT_EQ(head[2], "%%Creator: GERBER-Fotoplot File");
  for (int i = 4; i < 9; ++i) EXPECT_TRUE(head[i].starts_with("% ")) << head[i];
  EXPECT_EQ(head[9], "%%EndComments");

  // 0.8 mm over 0.0127 mm per drawing unit is 62.99, hence the 63 in both innen lines. The page
  // was set up before this change, yet the lines show it, since PsPageLines takes the settings
  // too.
  settings.PsInnerDiameter = 0.8;
  const std::vector<std::string> expected = {
      "% Seitenformat",
      "/korrektur { } bd",
      "/Film 305 def ",
      "851 595 PageFormat 72 25.4 div dup scale A4quer",
      "/svobjekt save def",
      "% SeitenGrundEinstellung",
      "/faktor 1 def 0 setlinejoin 1 setlinecap /lsplus 0 def",
      "8 8 tra",
      "/linien0 2.0 def",
      "/innen 63 def",
      "0 sgr",
      "/grmit 1 def",
      "% SeitenBeschreibung",
      "gs",
      "  0.0127 faktor mul dup scale",
      "  /innen 63 def",
      "  0 sgr",
      "  /grmit 1 def",
  };
  EXPECT_EQ(PsPageLines(page, settings), expected);

  // The last line ends in the byte 4, the end-of-transmission character that ends a job on a
  // serial PostScript link.
  const std::vector<std::string> trailer = {
      "gr", "svobjekt restore",          "/#copies 1 def", "showpage", "%%Trailer", "%%EOF",
      "%",  std::string("   ") + char(4)};
  EXPECT_EQ(PsTrailerLines(), trailer);
}

// The box is the board with the margin added on both sides, and fbox takes its height before its
// width: 80 mm is 6299.2 units, plus 2 * 393.7 gives 7087, and 100 mm gives 8661. The box must be
// drawn before 1 sgr switches the colour for the primitives, or it would be as white as they are.
TEST(PsHeader, InverseOutputPaintsTheBoardWhiteOnABlackBox) {
  TSettings settings;
  settings.PsOptions = 1;
  settings.PsMargin = 5.0;  // 393.7 drawing units
  const TPsPageSetup page = PsPageSetup({0, 100, 0, 80}, settings, false);
  const std::vector<std::string> expected = {"  /innen 0 def", "  0 sgr", "  /grmit 0 def",
                                             "  -394 -394 7087 8661 fbox", "  1 sgr"};
  EXPECT_EQ(PsDrawingStartLines(page, settings), expected);
}

// PutIntStr writes into the caller's buffer and returns the end of its text, which must match
// IntStr character for character. The values cover halves of both signs, the edges of a signed
// 32-bit integer, and what no integer can hold. 0.49999999999999994 is the largest double below
// one half: adding 0.5 and truncating would turn it into 1.
TEST(PsHeader, PrimitiveNumbersReadAsIntStrWrites) {
  const double values[] = {0.0,
                           -0.0,
                           0.4,
                           -0.4,
                           0.5,
                           -0.5,
                           2.5,
                           -2.5,
                           1234.4,
                           0.49999999999999994,
                           7.9999999,
                           2147483646.5,
                           2147483647.4,
                           2147483647.5,
                           1e300,
                           -2147483648.4,
                           -2147483648.6,
                           -1e300,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double value : values) {
    char text[kMaxIntStr + 1];
    char* end = PutIntStr(text, value);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(end - text)), IntStr(value)) << value;
  }
  // Every length of number, at and beside each power of ten, and a run of halves.
  std::vector<double> more;
  // Powers of ten up to 1e10 are exact doubles, so the last round does run; at 1000 the values are
  // 999, 999.5, 1000, 1000.5 and 1001, each with both signs.
  for (double power = 1; power <= 1e10; power *= 10)
    for (double near : {power - 1, power - 0.5, power, power + 0.5, power + 1})
      more.insert(more.end(), {near, -near});
  for (int i = -20000; i <= 20000; ++i) more.push_back(i * 0.25 + 1234.0);
  for (double value : more) {
    char text[kMaxIntStr + 1];
    char* end = PutIntStr(text, value);
    // Fatal, unlike the check above: the first mismatch ends the test instead of filling the log
    // with thousands more.
    ASSERT_EQ(std::string(text, static_cast<std::size_t>(end - text)), IntStr(value)) << value;
  }
}

// The scale settings are percentages added to 1: 0.5 gives 1.005 and -0.2 gives 0.998. The skews
// go in as they are, PlotSkewY second and PlotSkewX third in the matrix, where PostScript has the
// third element move X in proportion to Y. With all four at zero the procedure stays empty; a
// single tiny skew is enough for the full matrix, and 1e-9 is written out without an exponent.
TEST(PsHeader, CorrectionLine) {
  struct Row {
    double scaleX, scaleY, skewX, skewY;
    std::string line;
  };
  const std::vector<Row> rows = {
      {0, 0, 0, 0, "/korrektur { } bd"},
      {0.5, -0.2, 0, 0, "/korrektur {[1.005 0.0 0.0 0.998 1 1] concat} bd"},
      {0, 0, 0.25, -0.125, "/korrektur {[1.0 -0.125 0.25 1.0 1 1] concat} bd"},
      {0, 0, 0, 1e-9, "/korrektur {[1.0 0.000000001 0.0 1.0 1 1] concat} bd"},
  };
  for (const Row& row : rows) {
    TSettings settings;
    settings.PlotScaleX = row.scaleX;
    settings.PlotScaleY = row.scaleY;
    settings.PlotSkewX = row.skewX;
    settings.PlotSkewY = row.skewY;
    EXPECT_EQ(PsCorrectionLine(settings), row.line)
        << row.scaleX << " " << row.scaleY << " " << row.skewX << " " << row.skewY;
  }
}

}  // namespace
}  // namespace kovran::test
