// The conversion of an extended Gerber file around its reading: the output window with
// the objects' sizes, the file's apertures as the used D-code list, and no table file
// or TOOL file read or written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "apertures/aperture_list_line.h"
#include "apertures/aperture_table.h"
#include "engine_fixture.h"
#include "gerber/conversion_driver.h"
#include "settings/settings.h"

namespace kovran::test {
namespace {

// Absolute millimetre coordinates with leading zeros omitted, two integer and four decimal digits:
// X100000 is 10 mm and X5000 is 0.5 mm.
const std::string kMm = "%FSLAX24Y24*%%MOMM*%";

std::string Window(const TConverter& c) {
  const TOutputWindow& e = c.Extents();
  char text[160];
  // %g keeps six significant digits, so tiny rounding differences in the window do not reach the
  // compared text.
  std::snprintf(text, sizeof text, "X %g..%g Y %g..%g pads %g %g", e.XMin, e.XMax, e.YMin, e.YMax, e.PadMinX,
                e.PadMinY);
  return text;
}

std::vector<std::string> UsedLines(const TConverter& c) {
  std::vector<std::string> lines;
  const TApertureTable& used = *c.Tables().UsedApertures;
  for (std::size_t i = 0; i < used.Count(); ++i) {
    const TAperture rec = used.Get(i);
    // An aperture with a text of its own in Fixed is listed by that text; for the others the line
    // is built from the record's shape and sizes.
    const std::string* fixed = c.Tables().Fixed.Find(rec.DCode);
    lines.push_back(fixed != nullptr ? rec.NameText() + " :  " + *fixed : ApertureListLine(rec, 0));
  }
  return lines;
}

class ExtendedConversion : public EngineTest {
 protected:
  std::unique_ptr<RecordingConverter> Run(const std::string& bytes) {
    auto converter = std::make_unique<RecordingConverter>(WriteGerber(bytes));
    // The driver is a temporary, while the window, tables and abort state that the tests look at
    // stay in the converter.
    ConversionDriver(*converter).RunConversion();
    return converter;
  }
};

// Flashes put their centre into the pad corner, without the aperture's size: a 1 mm circle at 10,
// 20 spans 9.5..10.5 but gives pads 10 20, and the macro drawn 5 mm off its flash point still
// gives 0 0. Where nothing is flashed, the pad corner equals the window's lower corner. The step
// and repeat row places copies at X 0, 10 and 20, so the right edge is 20 plus the radius, 20.5.
TEST_F(ExtendedConversion, TheWindowHoldsEveryObjectWithItsSize) {
  const std::pair<std::string, std::string> cases[] = {
      {"%ADD10C,1*%D10*X100000Y200000D03*", "X 9.5..10.5 Y 19.5..20.5 pads 10 20"},
      {"%ADD10C,0.5*%D10*X0Y0D02*X50000Y0D01*", "X -0.25..5.25 Y -0.25..0.25 pads -0.25 -0.25"},
      {"%ADD11R,2X1*%D11*X0Y0D02*X0Y50000D01*", "X -1..1 Y -0.5..5.5 pads -1 -0.5"},
      // The arc reaches its top at the quarter turn; the aperture adds its radius.
      {"%ADD10C,0.2*%D10*G75*X10000Y0D02*G03X-10000Y0I-10000J0D01*",
       "X -1.1..1.1 Y -0.1..1.1 pads -1.1 -0.1"},
      {"G36*X0Y0D02*X30000Y0D01*X0Y-20000D01*G37*", "X 0..3 Y -2..0 pads 0 -2"},
      {"%AMOFF*1,1,1,5,0*%%ADD12OFF*%D12*X0Y0D03*", "X 4.5..5.5 Y -0.5..0.5 pads 0 0"},
      {"%ADD10C,1*%%SRX3Y1I10J0*%D10*X0Y0D03*%SR*%", "X -0.5..20.5 Y -0.5..0.5 pads 0 0"},
      {"", "X 0..0 Y 0..0 pads 0 0"},
  };
  for (const auto& [body, expected] : cases) {
    auto converter = Run(kMm + body + "M02*");
    EXPECT_FALSE(converter->Aborted()) << body;
    EXPECT_EQ(Window(*converter), expected) << body;
  }
}

TEST_F(ExtendedConversion, TheFilesSelectedAperturesAreTheUsedListAndNoTableIsRead) {
  // KOVRAN.COD defines D10 as round 1 mm: the file's own D10 counts.
  Settings.ToolFormat = 1;
  const std::string table = dir_.Read("KOVRAN.COD");
  // Each D03 without coordinates flashes at the current point, so every selected aperture is used
  // at 0, 0. D17 is defined but never selected and must be missing from the list.
  auto converter = Run(kMm +
                       "%AMRR*21,1,$1,$2,0,0,0*%%ADD10C,0.5*%%ADD11R,2X2*%%ADD12R,2X1*%%ADD13O,3X1.5*"
                       "%%ADD14C,1X0.3*%%ADD15P,1X6*%%ADD16RR,2X1*%%ADD17C,9*%"
                       "D10*X0Y0D03*D11*D03*D12*D03*D13*D03*D14*D03*D15*D03*D16*D03*M02*");
  EXPECT_FALSE(converter->Aborted());
  EXPECT_TRUE(ui_.FileChoices.empty());  // no TOOL file asked for
  EXPECT_TRUE(ui_.Messages.empty());
  ASSERT_EQ(ui_.UsedListTitles.size(), 1u);
  // D10 to D13 are shown with their sizes; the circle with a hole, the polygon and the macro carry
  // fixed texts instead.
  EXPECT_EQ(Joined(UsedLines(*converter)),
            "D10 :  0.50          Rund | D11 :  2.00          Quadrat | D12 :  2.00 *  1.00  RechtEck | "
            "D13 :  3.00 *  1.50  Oval | D14 :  Rund mit Bohrung | D15 :  Polygon | D16 :  Makro RR");
  // The fixture's table file holds ten records, so a count of zero shows that none of them was
  // loaded.
  EXPECT_EQ(converter->Tables().Apertures->Count(), 0u);
  EXPECT_EQ(dir_.Read("KOVRAN.COD"), table);
}

TEST_F(ExtendedConversion, EditsReachTheDrawingButNoTableFile) {
  const std::string table = dir_.Read("KOVRAN.COD");
  // Plays the user who changes a size in the list and confirms it. The record is a copy, so the
  // new size reaches the list only through Set.
  ui_.OnUsedList = [](TApertureTable& used) {
    std::size_t index = 0;
    if (used.Search("D10", index)) {
      TAperture rec = used.Get(index);
      rec.SizeX = 2.5;
      used.Set(index, rec);
    }
    return UsedListResult{cmOK, true};
  };
  RecordingConverter converter(WriteGerber(kMm + "%ADD10C,0.5*%D10*X0Y0D03*M02*"));
  converter.Convert();
  EXPECT_TRUE(ui_.Messages.empty());  // no overwrite question
  // The file defines D10 as 0.5 mm; the flash of 2.5 shows that the drawing takes its sizes from
  // the edited list.
  EXPECT_EQ(Joined(Primitives(converter)), "SetPolarity(0) | FlashRound(0, 0, 2.5)");
  EXPECT_EQ(dir_.Read("KOVRAN.COD"), table);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("$KV-TEMP.COD")));
}

TEST_F(ExtendedConversion, ABatchRunShowsNoList) {
  BatchMode = true;
  Settings.ToolFormat = 1;
  auto converter = Run(kMm + "%ADD10C,0.5*%D10*X0Y0D03*M02*");
  EXPECT_FALSE(converter->Aborted());
  EXPECT_TRUE(ui_.UsedListTitles.empty());
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(ExtendedConversion, AnUnreadableStatementEndsTheConversionBeforeTheList) {
  // D10 has already been selected and flashed when the rotation statement is met, so the list
  // stays unshown because of the abort and not for want of used apertures.
  auto converter = Run(kMm + "%ADD10C,0.5*%D10*X0Y0D03*%LR90*%M02*");
  EXPECT_TRUE(converter->Aborted());
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].Text, "Nicht darstellbarer Befehl in Gerber-Datei :%LR90*%");
  EXPECT_TRUE(ui_.UsedListTitles.empty());
}

}  // namespace
}  // namespace kovran::test
