// The line text of the used D-code list, and the plain list of a batch run without a
// terminal, which prints the lines of the undefined D-codes.
#include "apertures/aperture_list_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apertures/aperture_table.h"
#include "apertures/plain_used_list.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "ui/progress_window.h"

namespace kovran {
namespace {

using test::Aperture;

// Compares whole lines, so column widths and blanks count as much as the values.
TEST(ApertureListLine, ShowsNameSizesAndShapeInTheDisplayUnit) {
  struct Row {
    TAperture rec;
    std::uint16_t unit;  // 0 mm, 1 mil
    std::string expected;
  };
  TAperture unknownShape = Aperture(15, 0.5, ApertureShape::Round);
  // A code without a shape of its own; the row below expects it to be listed like a round
  // aperture.
  unknownShape.Shape = static_cast<ApertureShape>(12);
  TAperture sizeYOnly = Aperture(16, 0.0, ApertureShape::Round, 0.3);  // not undefined
  // Sizes are stored in millimetres and divided by 0.0254 for mil, without decimals: 1.27 gives
  // 50, 2.0 gives 78.74 and so 79, 1.5 gives 59.06 and so 59. A size takes six columns, which
  // 123.46 fills completely. The second size appears for the rectangle and the oval only; the
  // square's 0.6 is not shown.
  const Row rows[] = {
      {Aperture(10, 1.27, ApertureShape::Round), 0, "D10 :  1.27          Rund"},
      {Aperture(10, 1.27, ApertureShape::Round), 1, "D10 :    50          Rund"},
      {Aperture(11, 2.0, ApertureShape::Rectangle, 1.5), 0, "D11 :  2.00 *  1.50  RechtEck"},
      {Aperture(11, 2.0, ApertureShape::Rectangle, 1.5), 1, "D11 :    79 *    59  RechtEck"},
      {Aperture(12, 1.0, ApertureShape::Oval, 0.5), 0, "D12 :  1.00 *  0.50  Oval"},
      {Aperture(13, 0.8, ApertureShape::Octagon), 0, "D13 :  0.80          Achteck"},
      {Aperture(14, 0.8, ApertureShape::Square, 0.6), 0, "D14 :  0.80          Quadrat"},  // no SizeY
      {Aperture(17, 3.0, ApertureShape::Passer), 0, "D17 :  3.00          Passer"},
      {Aperture(18, 3.0, ApertureShape::Isolation), 0, "D18 :  3.00          Isolation"},
      {Aperture(19, 3.0, ApertureShape::Thermal), 0, "D19 :  3.00          Thermal"},
      {unknownShape, 0, "D15 :  0.50          Rund"},
      {sizeYOnly, 0, "D16 :  0.00          Rund"},
      {Aperture(100, 123.456, ApertureShape::Round), 0, "D100 :123.46          Rund"},
      {Aperture(99, 0.0, ApertureShape::Round), 0, "D99 :    - undefiniert -"},
      {Aperture(99, 0.0, ApertureShape::Round), 1, "D99 :    - undefiniert -"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ApertureListLine(row.rec, row.unit), row.expected)
        << row.rec.NameText() << " unit " << row.unit;
  }
}

// Checks that the printed text comes in the order of the calls and that the table passes through
// without an edit.
TEST(PlainUsedList, PrintsTheUndefinedLinesAfterTheWindowRowsAndClosesUnchanged) {
  ResetSettingsAndGlobals();
  Settings.ApertureUnit = 1;  // the undefined lines read the same in either unit
  TApertureTable used;
  // D99 and D11 are the undefined ones. D12 has no size either, but its oval shape makes it count
  // as defined, so it must be missing from the output. D11 is printed before D99 because the table
  // sorts by name, not by order of insertion.
  for (const TAperture& rec :
       {Aperture(10, 1.0, ApertureShape::Round), Aperture(99, 0.0, ApertureShape::Round),
        Aperture(11, 0.0, ApertureShape::Round), Aperture(12, 0.0, ApertureShape::Oval)})
    ASSERT_TRUE(used.Put(rec));
  // The encoded records are kept so that the comparison at the end covers all their bytes.
  std::vector<TAperture::Record> before;
  for (std::size_t i = 0; i < used.Count(); ++i) before.push_back(used.Get(i).Encode());

  std::ostringstream out;
  PlainUsedListUI ui(out);
  auto window = ui.OpenProgressWindow(10, 2, 60, 15, true, " Konvertiere Gerber-Daten ");
  window->WriteText(2, 2, 1, "Einlesen der Gerber-Datei: A.GRB");
  const UsedListResult result = ui.EditUsedApertures(used, " Verwendete D-Codes ");
  EXPECT_EQ(result.Command, cmOK);
  EXPECT_FALSE(result.Modified);
  // The blanks around both titles are gone in the output, and each text ends its own line.
  EXPECT_EQ(out.str(),
            "Konvertiere Gerber-Daten\n"
            "Einlesen der Gerber-Datei: A.GRB\n"
            "Verwendete D-Codes\n"
            "D11 :    - undefiniert -\n"
            "D99 :    - undefiniert -\n");
  ASSERT_EQ(used.Count(), before.size());
  for (std::size_t i = 0; i < used.Count(); ++i) EXPECT_EQ(used.Get(i).Encode(), before[i]) << i;

  // Every D-code defined: nothing at all.
  TApertureTable defined;
  ASSERT_TRUE(defined.Put(Aperture(10, 1.0, ApertureShape::Round)));
  std::ostringstream quiet;
  PlainUsedListUI other(quiet);
  // Even the heading is left out when there is no undefined D-code to list.
  EXPECT_EQ(other.EditUsedApertures(defined, " Verwendete D-Codes ").Command, cmOK);
  EXPECT_EQ(quiet.str(), "");
  // Puts the unit changed above back, since the settings are global and later tests in the same
  // process would see it.
  ResetSettingsAndGlobals();
}

}  // namespace
}  // namespace kovran
