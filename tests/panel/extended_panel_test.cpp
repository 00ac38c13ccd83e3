// An extended Gerber board on the panel page: converted to a piece, placed as the panel
// window places it and written with the film page, it renders as its own page does,
// zones, clear polarity, macro pads and thermals alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "panel/board_placement.h"
#include "panel/output/panel_output.h"
#include "panel/panel_model.h"
#include "panel/panel_sheet.h"
#include "platform/os/dos_files.h"
#include "settings/settings.h"
#include "support/file_text.h"
#include "support/ghostscript.h"
#include "support/picture_compare.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "writers/ps_converter.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

class ExtendedPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsAndGlobals();
    ResetPanel();
    PanelOutputCount = 0;
    SetProgramDir(dir_.Path());
    dir_.Write("KOVRAN.PSP", ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/data/KOVRAN.PSP"));
  }
  void TearDown() override {
    ResetPanel();
    SetProgramDir("");
    ResetSettingsAndGlobals();
  }

  /// The set's board converted in batch mode to its page (BOARD.PS) or to a piece.
  bool Convert(PsOutput output) {
    BatchMode = true;
    TPsConverter ps(" Konvertiere Gerber-Daten ", dir_.File("BOARD.GBR"), output);
    ps.Convert();
    BatchMode = false;
    return !ps.Aborted();
  }

  /// The page rendered at 1200 dpi, its artwork cut out.
  Bitmap Rendered(const std::string& name) const {
    const GsResult gs = RenderPostScript(dir_.File(name), 1200);
    EXPECT_TRUE(gs.Clean()) << name << gs.Log;
    return gs.Page.DarkPicture();
  }

  TempDir dir_;
  ScriptedUI ui_;
};

struct OneBoard : TPanelLayout {
  TPlacedBoard Board;
  std::vector<TPlacedBoard> Boards() const override { return {Board}; }
};

TEST_F(ExtendedPanel, APlacedBoardRendersLikeItsOwnPage) {
  for (const char* file : {"copper-top-mm.gbr", "panel-inch.gbr"}) {
    SCOPED_TRACE(file);
    ResetPanel();
    dir_.Write("BOARD.GBR",
               ReadFile((fs::path(KOVRAN_SOURCE_DIR) / "tests" / "extended" / "boards" / file).string()));
    ASSERT_TRUE(Convert(PsOutput::Page()));
    ASSERT_TRUE(Convert(PsOutput::Piece(NextPieceNumber())));
    ASSERT_EQ(PanelPieces->Count(), 1u);
    const TPanelPiece listed = PanelPieceAt(0);
    const TBoardPlacement place = PlaceOnSheet(listed, TSheetCells{}, {});
    ASSERT_FALSE(place.TooTall);
    auto layout = std::make_unique<OneBoard>();
    layout->Board = {place.Piece, listed.Width, listed.Height};
    PanelLayout = std::move(layout);
    ui_.OutputNames.push_back(dir_.File("FILM.PS"));
    TPanelOutput output(false);
    output.WritePanel();
    ASSERT_FALSE(output.Aborted);

    const Bitmap page = Rendered("BOARD.PS");
    const Bitmap panel = Rendered("FILM.PS");
    ASSERT_GT(page.DarkPixels(), 0);
    EXPECT_TRUE(EdgesWithin(page, panel, {.Tolerance = 1, .NameA = "own page", .NameB = "panel page"}));
  }
}

}  // namespace
}  // namespace kovran::test
