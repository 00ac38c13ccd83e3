// The panel on the desktop: the commands' states, board windows placed, moved, turned,
// taken off and kept in place when the terminal changes its size, and the piece list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "panel/panel_model.h"
#include "panel/panel_sheet.h"
#include "panel/windows/board_layout.h"
#include "panel/windows/board_window.h"
#include "panel/windows/piece_list_dialog.h"
#include "panel/windows/place_piece.h"
#include "platform/os/dos_files.h"
#include "platform/tui/desktop.h"
#include "platform/tui/virtual_terminal.h"
#include "settings/settings.h"
#include "shell/commands.h"
#include "shell/gerber_app.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "ui/record_collection.h"

namespace kovran::test {
namespace {

class BoardWindows : public ::testing::Test {
 protected:
  BoardWindows() : term(80, 25) {
    ResetSettingsAndGlobals();
    ResetPanel();
    app = std::make_unique<TGerberApp>(term);
  }
  ~BoardWindows() override {
    ResetPanel();
    app.reset();
    ResetSettingsAndGlobals();
  }

  /// A converted piece of 30 × 20 mm with 5 mm margins, its file in the directory.
  TPanelPiece Convert(const std::string& name) {
    dir.Write(name, "  0 0 200 AR\r\n");
    TPanelPiece p;
    p.FileName = dir.File(name);
    p.Number = static_cast<std::uint16_t>(++PanelCount);
    p.Width = 30.0;
    p.Height = 20.0;
    p.Margin = 5.0;
    EXPECT_TRUE(RecordPanelPiece(p));
    return p;
  }

  std::vector<TBoardWindow*> Windows() const {
    return PanelLayout == nullptr ? std::vector<TBoardWindow*>{} : BoardLayout().Windows();
  }

  std::string Row(int y) const {
    std::string row = term.Row(y);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  }

  TempDir dir;
  ScriptedUI ui;
  tui::VirtualTerminal term;
  std::unique_ptr<TGerberApp> app;
};

TEST_F(BoardWindows, PanelCommandsFollowThePiecesTheBoardsAndTheOutputKind) {
  struct State {
    const char* what;
    int outputKind;
    bool pieces;
    int boards;  // -1: no layout
    bool convert, output, place, reset;
  };
  const State states[] = {
      {"start", 0, false, -1, true, false, false, false},
      {"pieces, none placed", 0, true, -1, true, false, true, true},
      {"boards placed", 0, true, 1, true, true, true, true},
      {"all boards taken off", 0, true, 0, true, true, true, true},
      {"DXF", 1, true, 1, false, true, true, true},
      {"BLD", 2, false, -1, false, false, false, false},
      {"unknown kind builds PostScript", 7, false, -1, true, false, false, false},
  };
  for (const State& s : states) {
    ResetPanel();
    Settings.OutputKind = static_cast<std::uint8_t>(s.outputKind);
    if (s.pieces) {
      const TPanelPiece piece = Convert("A.N1");
      if (s.boards >= 0) BoardLayout();
      for (int i = 0; i < s.boards; ++i) PlaceBoard(*app, piece);
    }
    app->UpdateCommands();
    EXPECT_EQ(app->CommandEnabled(cmPanelConvert), s.convert) << s.what;
    EXPECT_EQ(app->CommandEnabled(cmPanelOutput), s.output) << s.what;
    EXPECT_EQ(app->CommandEnabled(cmPanelTest), s.output) << s.what;
    EXPECT_EQ(app->CommandEnabled(cmPanelPlace), s.place) << s.what;
    EXPECT_EQ(app->CommandEnabled(cmPanelReset), s.reset) << s.what;
  }
}

TEST_F(BoardWindows, BoardsArePlacedMovedTurnedAndTakenOffWithTheirPieceLeft) {
  const TPanelPiece listed = Convert("BOARD.N1");
  PlaceBoard(*app, listed);
  PlaceBoard(*app, listed);
  ASSERT_EQ(Windows().size(), 2u);
  TBoardWindow& first = *Windows()[0];
  TBoardWindow& second = *Windows()[1];
  // 40 × 30 mm with margins: 8 × 3 cells, at least 11 × 4; on the desktop below the
  // menu bar, the first at the bottom left, the second above it.
  EXPECT_EQ(first.Bounds(), tui::Rect(0, 19, 11, 23));
  EXPECT_EQ(second.Bounds(), tui::Rect(0, 15, 11, 19));
  EXPECT_EQ(first.OrigWidth, 30.0);
  EXPECT_EQ(first.Piece.PosY, 0.0);
  EXPECT_TRUE(second.Focused());
  app->UpdateScreen();
  EXPECT_EQ(term.Text(1, 17, 9), " BOARD.N1");
  EXPECT_EQ(term.Text(1, 18, 9), " 58 * 53 ");  // 11 columns of 5.25 mm, 4 rows of 13.26 mm

  // Ctrl-F5: moved with the cursor keys until Enter; the piece takes the new corner.
  for (tui::KeyCode key : {tui::kbRight, tui::kbRight, tui::kbUp, tui::kbEnter}) term.Key(key);
  tui::Message(&second, tui::evCommand, cmResize);
  EXPECT_EQ(second.Bounds(), tui::Rect(2, 14, 13, 18));
  EXPECT_DOUBLE_EQ(second.Piece.PosX, 10.5);
  EXPECT_NEAR(second.Piece.PosY, 5 * 305.0 / 23, 1e-9);
  // Not above the top of the desktop, not left of it; to the right it may leave.
  second.Locate(tui::Rect(-5, -5, 6, -1));
  tui::Message(&second, tui::evBroadcast, 0);
  EXPECT_EQ(second.Bounds(), tui::Rect(0, 0, 11, 4));
  second.Locate(tui::Rect(75, 10, 86, 14));
  tui::Message(&second, tui::evBroadcast, 0);
  EXPECT_EQ(second.Bounds(), tui::Rect(75, 10, 86, 14));
  EXPECT_DOUBLE_EQ(second.Piece.PosX, 75 * 5.25);

  // F5: turned about its lower-left corner, and back. 104 × 34 mm with margins are
  // 20 × 3 cells (4 at least), turned 7 × 8 (11 at least).
  TPanelPiece longPiece = Convert("LONG.N2");
  longPiece.Width = 100.0;
  longPiece.Height = 30.0;
  longPiece.Margin = 2.0;
  PlaceBoard(*app, longPiece);
  ASSERT_EQ(Windows().size(), 3u);
  TBoardWindow& third = *Windows()[2];
  third.Locate(tui::Rect(20, 10, 40, 14));
  tui::Message(&third, tui::evCommand, cmZoom);
  EXPECT_TRUE(third.Piece.Rotated);
  EXPECT_EQ(third.Bounds(), tui::Rect(20, 6, 31, 14));
  EXPECT_DOUBLE_EQ(third.Piece.Height, 11 * 5.25);  // across the sheet
  EXPECT_NEAR(third.Piece.Width, 8 * 305.0 / 23, 1e-9);
  EXPECT_DOUBLE_EQ(third.Piece.PosX, 20 * 5.25);
  EXPECT_NEAR(third.Piece.PosY, 9 * 305.0 / 23, 1e-9);
  tui::Message(&third, tui::evCommand, cmZoom);
  EXPECT_FALSE(third.Piece.Rotated);
  EXPECT_EQ(third.Bounds(), tui::Rect(20, 10, 40, 14));
  tui::Message(&third, tui::evCommand, cmClose);

  // Alt-F3: taken off the panel; the layout stays, the piece and its file too.
  tui::Message(&second, tui::evCommand, cmClose);
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0], &first);
  EXPECT_EQ(PanelLayout->Boards().size(), 1u);
  EXPECT_EQ(app->GetDesktop().Children().size(), 1u);
  EXPECT_EQ(PanelPieces->Count(), 2u);
  EXPECT_EQ(PanelPieceAt(0).PosX, 0.0);  // the list never changes with the windows
  EXPECT_TRUE(std::filesystem::exists(dir.File("BOARD.N1")));

  ResetPanel();
  EXPECT_TRUE(app->GetDesktop().Children().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.File("BOARD.N1")));
}

TEST_F(BoardWindows, TheMouseMovesABoardByItsFrameAndThePieceFollows) {
  const TPanelPiece listed = Convert("BOARD.N1");
  PlaceBoard(*app, listed);
  PlaceBoard(*app, listed);
  TBoardWindow& second = *Windows()[1];
  ASSERT_EQ(second.Bounds(), tui::Rect(0, 15, 11, 19));
  // Its top frame row is the screen's row 16, below the menu bar.
  term.MouseDown(5, 16);
  term.MouseMove(15, 12);
  term.MouseMove(25, 10);
  term.MouseUp(25, 10);
  tui::Event event;
  do app->GetEvent(event);  // the start's command comes first
  while (event.what != tui::evMouseDown);
  app->HandleEvent(event);
  EXPECT_EQ(second.Bounds(), tui::Rect(20, 9, 31, 13));
  EXPECT_DOUBLE_EQ(second.Piece.PosX, 20 * 5.25);
  EXPECT_NEAR(second.Piece.PosY, 10 * 305.0 / 23, 1e-9);
  EXPECT_EQ(Windows()[0]->Piece.PosX, 0.0);
}

TEST_F(BoardWindows, ABoardTallerThanTheFilmIsWarnedAboutAndPlacedAtTheTopLeft) {
  TPanelPiece big = Convert("BIG.N1");
  big.Width = 400.0;
  big.Height = 400.0;
  PlaceBoard(*app, big);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Nutzen zu groß ");
  EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Warning);
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0]->Bounds().a, tui::Point(0, 0));
}

TEST_F(BoardWindows, AResizedTerminalKeepsEveryBoardAtItsPlaceOnTheFilm) {
  const TPanelPiece listed = Convert("BOARD.N1");
  PlaceBoard(*app, listed);
  PlaceBoard(*app, listed);
  TBoardWindow& second = *Windows()[1];
  second.Locate(tui::Rect(40, 5, 51, 9));
  tui::Message(&second, tui::evBroadcast, 0);
  const TPanelPiece before = second.Piece;
  term.Resize(120, 48);    // a desktop of 120 × 46 cells
  term.Key(tui::kbRight);  // the next input, read after the resize
  tui::Event event;
  do app->GetEvent(event);  // the start's command comes first
  while (event.what != tui::evKeyDown);
  ASSERT_EQ(app->GetDesktop().Size(), tui::Point(120, 46));
  tui::Message(&second, tui::evBroadcast, 0);
  // 210 mm right, 14 rows × 13.26 mm up: 60 columns of 3.5 mm, 28 rows of 6.63 mm.
  EXPECT_EQ(second.Bounds().a.x, 60);
  EXPECT_EQ(second.Bounds().b.y, 46 - 28);
  EXPECT_NEAR(second.Piece.PosX, before.PosX, 1e-9);
  EXPECT_NEAR(second.Piece.PosY, before.PosY, 1e-9);
  EXPECT_EQ(Windows()[0]->Bounds().b.y, 46);  // the first still at the bottom edge
}

TEST_F(BoardWindows, ThePieceListShowsEachPieceWithItsMarginsAndChoosesOne) {
  Convert("SECOND.N2");
  TPanelPiece first = Convert("A-VERY-LONG-NAME.N1");
  TPieceListDialog dialog;
  ASSERT_NE(dialog.List(), nullptr);
  EXPECT_EQ(dialog.Title(), " Vorhandene Nutzen ");
  EXPECT_EQ(dialog.List()->GetText(0, 40), "A-VERY-LONG-    40 *    30 mm");
  EXPECT_EQ(dialog.List()->GetText(1, 40), "SECOND.N2       40 *    30 mm");
  EXPECT_EQ(dialog.List()->GetText(1, 12), "SECOND.N2   ");
  EXPECT_TRUE(dialog.Valid(cmEditRecord));
  EXPECT_EQ(dialog.ChosenPiece.FileName, first.FileName);
  EXPECT_FALSE(dialog.Valid(tui::cmOK));
  EXPECT_TRUE(dialog.Valid(tui::cmCancel));
  EXPECT_EQ(dialog.ChosenPiece.FileName, "");
}

}  // namespace
}  // namespace kovran::test
