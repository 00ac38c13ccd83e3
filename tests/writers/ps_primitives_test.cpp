// The primitive lines of the PostScript writer, driven by real Gerber statements through
// both passes: one line of integers per primitive, square apertures lengthened.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ps_fixture.h"
#include "settings/settings.h"

namespace kovran::test {
namespace {

/// Whether `text` is an optional "-" and one to ten digits.
bool IsInteger(const std::string& text) {
  // Position of the first digit, so that a sign counts only in front: "--5" fails the search for
  // other characters.
  const std::size_t digits = text.starts_with('-') ? 1 : 0;
  // The strict lower bound refuses "" and a lone "-", in which the search would find nothing
  // wrong. "-2147483648" just fits, with 11 characters against 1 + 10.
  return text.size() > digits && text.size() <= digits + 10 &&
         text.find_first_not_of("0123456789", digits) == std::string::npos;
}

/// Words of a line separated by single blanks: integers, then `names` (one of them, or
/// the words given in order).
bool IntegersThen(const std::string& line, std::size_t indent, const std::vector<std::string>& names) {
  // A line shorter than the indent compares unequal here, so the substr from `indent` below cannot
  // throw.
  if (line.substr(0, indent) != std::string(indent, ' ')) return false;
  std::vector<std::string> words;
  std::istringstream in(line.substr(indent));
  // Two blanks in a row, or one too many in the indent, give an empty word; it is no integer, so
  // it stays among the closing words and spoils the match.
  for (std::string word; std::getline(in, word, ' ');) words.push_back(word);
  std::size_t n = 0;
  while (n < words.size() && IsInteger(words[n])) ++n;
  if (n == 0 || n == words.size()) return false;
  const std::vector<std::string> rest(words.begin() + static_cast<long>(n), words.end());
  // Counting stopped at the first word that is no integer: "0 0 200 AR" leaves "AR", while a page
  // format line leaves everything from PageFormat on, its later 72 compared as text.
  return rest == names || (rest.size() == 1 && std::find(names.begin(), names.end(), rest[0]) != names.end());
}

class PsPrimitives : public PsTest {
 protected:
  int CountLines(const std::string& line) const {
    int count = 0;
    for (const std::string& output : OutputLines()) count += output == line ? 1 : 0;
    return count;
  }
};

TEST_F(PsPrimitives, EachPrimitiveIsOneLineOfIntegers) {
  struct Row {
    std::vector<std::string> statements;
    std::vector<std::string> lines;  // after the pass start's "  1 slc"
  };
  // A coordinate of 1000 becomes 2000 units. fbox takes the lower left corner, then height and
  // width, so a box 200 wide and 100 high at 2000,1000 starts at 1900,950. On the diagonal, half
  // the width adds 50 / √2 ≈ 35 to each axis. The half circle dips 1000 below its ends and the
  // drawing is raised by as much, which puts its centre at y 1000. G02 runs from 180 down to 90
  // degrees and is written with the angles swapped.
  const std::vector<Row> rows = {
      {{"D18", "X0Y0D03"}, {"  1 slc", "  0 0 200 AR"}},
      {{"D11", "X0Y0D03"}, {"  0 slc", "  0 0 100 AQ"}},
      {{"D17", "X0Y0D03"}, {"  1 slc", "  0 0 100 AO"}},
      {{"D12", "X0Y0D03", "X1000Y500D03"}, {"  1 slc", "  -100 -50 100 200 fbox", "  1900 950 100 200 fbox"}},
      {{"D13", "X0Y0D03"}, {"  1 slc", "  0 0 200 100 OV"}},
      {{"D15", "X0Y0D03"}, {"  1 slc", "  0 0 150 0 360 16 lcirc"}},
      {{"D16", "X0Y0D03"},
       {"  1 slc", "  0 0 150 8 82 16 lcirc", "  0 0 150 98 172 16 lcirc", "  0 0 150 188 262 16 lcirc",
        "  0 0 150 278 352 16 lcirc"}},
      {{"D14", "X0Y0D03"},
       {"  1 slc", "  0 0 150 0 360 16 lcirc", "  -150 0 150 0 15 lin", "  0 -150 0 150 15 lin"}},
      {{"D19", "X0Y0D03"}, {"  1 slc", "  0 0 0 AR"}},
      {{"D20", "X0Y0D03"}, {"  1 slc", "  0 0 100 AR"}},
      {{"X0Y0D03"}, {"  0 0 0 AR"}},  // before any select: round, 0.1 drawing units
      {{"D10", "X0Y0D02", "X1000Y0D01"}, {"  1 slc", "  0 0 2000 0 100 lin"}},
      {{"X0Y0D02", "X1000Y0D01"}, {"  0 0 2000 0 0 lin"}},
      // Square apertures: lengthened by half the width at each end; no length: a square.
      {{"D11", "X0Y0D02", "X1000Y0D01"}, {"  0 slc", "  -50 0 2050 0 100 lin"}},
      {{"D11", "X0Y0D02", "X1000Y1000D01"}, {"  0 slc", "  -35 -35 2035 2035 100 lin"}},
      {{"D11", "X0Y0D02", "X0Y1000D01", "X0Y0D01"},
       {"  0 slc", "  0 -50 0 2050 100 lin", "  0 2050 0 -50 100 lin"}},
      {{"D11", "X0Y0D02", "X0Y0D01"}, {"  0 slc", "  0 0 100 AQ"}},
      {{"D11", "X0Y0D02", "D10", "X1000Y0D01"}, {"  0 slc", "  1 slc", "  0 0 2000 0 100 lin"}},
      // Arcs in degrees, counter-clockwise; the lower half circle reaches y −1000.
      {{"D10", "X0Y0D02", "G75", "G03X1000Y0I500J0D01"}, {"  1 slc", "  1000 1000 1000 180 360 100 lcirc"}},
      {{"D10", "X0Y0D02", "G02X1000Y1000I1000J0D01"}, {"  1 slc", "  2000 0 2000 90 180 100 lcirc"}},
  };
  for (const Row& row : rows) {
    std::string label;
    for (const std::string& s : row.statements) label += s + "*";
    auto ps = Convert(row.statements);
    EXPECT_FALSE(ps->Aborted()) << label;
    std::vector<std::string> expected = {"  1 slc"};
    expected.insert(expected.end(), row.lines.begin(), row.lines.end());
    EXPECT_EQ(DrawingLines(), expected) << label << Listing(DrawingLines());
  }
}

TEST_F(PsPrimitives, InnerDiameterDrawsTracksFirstThenPadsWithHoles) {
  // 0.8 mm at 0.0127 mm per unit is 62.99, hence the 63 in the /innen lines.
  Settings.PsInnerDiameter = 0.8;
  auto ps =
      Convert({"D18", "X0Y0D03", "D10", "X0Y0D02", "X1000Y0D01", "D11", "X1000Y0D03", "D10", "X0Y1000D01"});
  ASSERT_FALSE(ps->Aborted());
  EXPECT_EQ(CountLines("/innen 63 def"), 1);
  EXPECT_EQ(CountLines("  /innen 63 def"), 1);
  // The D11 flash is left out of the first pass but still moves the current point, so the last
  // track starts at 2000 0.
  const std::vector<std::string> expected = {// Lines and arcs only, with the line ends of each aperture.
                                             "  1 slc", "  1 slc", "  1 slc", "  0 0 2000 0 100 lin",
                                             "  0 slc", "  1 slc", "  2000 0 0 2000 100 lin",
                                             // Flashes only: no slc after the pass start.
                                             "  1 slc", "  0 0 200 AR", "  2000 0 100 AQ"};
  EXPECT_EQ(DrawingLines(), expected) << Listing(DrawingLines());

  // 0.001 mm is 0.08 units and rounds to 0; without a hole, tracks and flashes come in one pass,
  // in the order of the statements.
  Settings.PsInnerDiameter = 0.001;
  Convert({"D18", "X0Y0D03", "D10", "X1000Y0D01"});
  EXPECT_EQ(CountLines("/innen 0 def"), 1);
  const std::vector<std::string> onePass = {"  1 slc", "  1 slc", "  0 0 200 AR", "  1 slc",
                                            "  0 0 2000 0 100 lin"};
  EXPECT_EQ(DrawingLines(), onePass) << Listing(DrawingLines());
}

TEST_F(PsPrimitives, ScaleMirrorAndInverseReachTheDrawing) {
  Settings.PsScale = 2.0;
  Settings.PsOptions = 3;  // inverse and mirrored
  // The box takes the margin before rounding: 7.5 mm is 590.55 units, so its height is 2000 +
  // 1181.1 ≈ 3181 and its width 5181, where twice 591 would give 3182.
  auto ps = Convert({"D18", "X0Y0D03", "X1000Y500D03"});
  ASSERT_FALSE(ps->Aborted());
  // 50.8 × 25.4 mm on paper (4000 × 2000 units); the box 7.5 mm (591) around it.
  EXPECT_EQ(LineStarting("  -591"), "  -591 -591 3181 5181 fbox");
  EXPECT_EQ(LineStarting("108"), "");
  // The mirrored origin lies at the board's right edge: 7.5 + 50.8 = 58.3 mm, rounded to 58.
  EXPECT_EQ(LineStarting("58 8"), "58 8 tra spi");
  // The scale doubles places and diameters in the numbers themselves, while mirroring leaves them
  // as they are.
  const std::vector<std::string> expected = {"  1 slc", "  1 slc", "  0 0 400 AR", "  4000 2000 400 AR"};
  EXPECT_EQ(DrawingLines(), expected) << Listing(DrawingLines());
}

TEST_F(PsPrimitives, CoordinatesFarOutsideAnyPageStayIntegers) {
  auto ps = Convert({"D18", "X0Y0D03", "X99999999999Y-99999999999D03", "D10", "X-99999999999Y99999999999D01",
                     "G75", "G03X99999999999Y0I-99999999999J0D01"});
  const std::vector<std::string> names = {"AR", "AQ", "AO", "OV", "fbox", "lin", "lcirc", "slc"};
  // IsInteger takes at most ten digits, so an 11-digit coordinate written unchanged would fail
  // here, as would an exponent or a decimal point.
  for (const std::string& line : DrawingLines()) EXPECT_TRUE(IntegersThen(line, 2, names)) << line;
  // An empty list would pass the loop above unnoticed.
  EXPECT_FALSE(DrawingLines().empty());
  const std::vector<std::string> lines = OutputLines();
  const auto isFormatLine = [](const std::string& l) {
    return IntegersThen(l, 0, {"PageFormat", "72", "25.4", "div", "dup", "scale", "FIquer"}) ||
           IntegersThen(l, 0, {"PageFormat", "72", "25.4", "div", "dup", "scale", "FIhoch"});
  };
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isFormatLine), 1);
}

}  // namespace
}  // namespace kovran::test
