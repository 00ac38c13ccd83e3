// The sheet on the desktop's cells, the search for a free place, turning on placement
// and by the user, and a board kept in place when the desktop changes its size.
#include "panel/board_placement.h"

#include <gtest/gtest.h>

#include <vector>

#include "panel/panel_sheet.h"
#include "settings/settings.h"

namespace kovran::test {
namespace {

class BoardPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsAndGlobals();
    TakeSheetHeight();
  }
  void TearDown() override { ResetSettingsAndGlobals(); }

  static TPanelPiece Listed(double width, double height, double margin = 0.0) {
    TPanelPiece p;
    p.FileName = "/tmp/BOARD.N1";
    p.Width = width;
    p.Height = height;
    p.Margin = margin;
    return p;
  }

  const TSheetCells sheet_{80, 23};  // the desktop of an 80 × 25 screen
};

TEST_F(BoardPlacement, MillimetresMapOntoCellsRoundingUpBeyondAThousandth) {
  EXPECT_DOUBLE_EQ(sheet_.ColsToMm(1), 5.25);
  EXPECT_NEAR(sheet_.RowsToMm(1), 13.2609, 1e-4);
  struct Case {
    double mm;
    int cols;
    int rows;
  };
  const Case cases[] = {
      {0.0, 0, 0},           {5.25, 1, 1},                   // one whole column; 5.25 mm is less than a row
      {5.2505, 1, 1},                                        // within 0.001 of a whole column
      {5.26, 2, 1},          {13.27, 3, 1},                  // 13.27 mm are within 0.001 of one row
      {13.4, 3, 2},          {420.0, 80, 32}, {-3.0, 0, 0},  // never below nothing
      {1e300, 30000, 30000},                                 // a nonsense size stays a number of cells
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sheet_.MmToCols(c.mm), c.cols) << c.mm;
    EXPECT_EQ(sheet_.MmToRows(c.mm), c.rows) << c.mm;
  }
  // The film width is read afresh from the setting.
  Settings.FilmWidth = 460;
  TakeSheetHeight();
  EXPECT_NEAR(sheet_.RowsToMm(23), 460.0, 1e-9);
}

TEST_F(BoardPlacement, BoardsFillAColumnFromTheBottomUpThenTheNextColumn) {
  // 30 × 20 mm with 5 mm margins is 8 × 3 cells: the window takes at least 11 × 4.
  const TPanelPiece listed = Listed(30.0, 20.0, 5.0);
  std::vector<TCellRect> placed;
  const TCellRect expected[] = {
      {0, 19, 11, 23}, {0, 15, 11, 19},  {0, 11, 11, 15}, {0, 7, 11, 11},
      {0, 3, 11, 7},   {11, 19, 22, 23},  // the first column is full: the search moves on by columns
  };
  for (const TCellRect& want : expected) {
    const TBoardPlacement place = PlaceOnSheet(listed, sheet_, placed);
    EXPECT_EQ(place.Bounds, want) << placed.size();
    EXPECT_FALSE(place.TooTall);
    EXPECT_FALSE(place.Piece.Rotated);
    EXPECT_DOUBLE_EQ(place.Piece.Width, 11 * 5.25);
    EXPECT_DOUBLE_EQ(place.Piece.Height, sheet_.RowsToMm(4));
    EXPECT_DOUBLE_EQ(place.Piece.PosX, sheet_.ColsToMm(want.AX));
    EXPECT_DOUBLE_EQ(place.Piece.PosY, sheet_.RowsToMm(23 - want.BY));
    placed.push_back(place.Bounds);
  }
}

TEST_F(BoardPlacement, ABoardLongerThanTheFilmGoesOnTurnedAndOneTooLargeAtTheTopLeft) {
  struct Case {
    const char* what;
    double width, height;
    bool rotated;
    bool tooTall;
    TCellRect bounds;
  };
  const Case cases[] = {
      // 350 mm do not fit across the 305 mm film, 200 mm do: turned, 67 × 16 cells.
      {"turned", 200.0, 350.0, true, false, {0, 7, 67, 23}},
      {"upright", 350.0, 200.0, false, false, {0, 7, 67, 23}},
      // Neither way fits: the board goes to the top left, taller than the desktop.
      {"too large", 400.0, 400.0, false, true, {0, 0, 77, 31}},
  };
  for (const Case& c : cases) {
    const TBoardPlacement place = PlaceOnSheet(Listed(c.width, c.height), sheet_, {});
    EXPECT_EQ(place.Piece.Rotated, c.rotated) << c.what;
    EXPECT_EQ(place.TooTall, c.tooTall) << c.what;
    EXPECT_EQ(place.Bounds, c.bounds) << c.what;
    // Width and Height stay the board's own sides; turned, the width runs down.
    const int across = place.Bounds.Width();
    const int down = place.Bounds.Height();
    EXPECT_DOUBLE_EQ(c.rotated ? place.Piece.Height : place.Piece.Width, sheet_.ColsToMm(across)) << c.what;
    EXPECT_DOUBLE_EQ(c.rotated ? place.Piece.Width : place.Piece.Height, sheet_.RowsToMm(down)) << c.what;
  }
}

TEST_F(BoardPlacement, ABoardMovedToTheMiddleIsNotCoveredAndAFullSheetIsOverlaid) {
  const TPanelPiece listed = Listed(100.0, 100.0);  // 20 × 8 cells
  const std::vector<TCellRect> middle = {{30, 8, 50, 16}};
  const TBoardPlacement first = PlaceOnSheet(listed, sheet_, middle);
  EXPECT_FALSE(first.Bounds.Overlaps(middle[0]));
  EXPECT_EQ(first.Bounds, (TCellRect{0, 15, 20, 23}));
  // No free place: the board lies where the search ended, the last column it may
  // use (sticking out by half its width) at the top.
  const std::vector<TCellRect> full = {{0, 0, 80, 23}};
  const TBoardPlacement over = PlaceOnSheet(listed, sheet_, full);
  EXPECT_EQ(over.Bounds, (TCellRect{70, 0, 90, 8}));
}

TEST_F(BoardPlacement, TurningTwiceGivesBackTheBoardAboutItsLowerLeftCorner) {
  const TBoardPlacement place = PlaceOnSheet(Listed(100.0, 30.0, 2.0), sheet_, {});
  TPanelPiece piece = place.Piece;
  const TCellRect upright = place.Bounds;  // 20 × 3 cells, at least 4 rows
  ASSERT_EQ(upright, (TCellRect{0, 19, 20, 23}));
  const TCellRect turned = TurnOnSheet(piece, 100.0, 30.0, upright, sheet_);
  EXPECT_TRUE(piece.Rotated);
  EXPECT_EQ(turned, (TCellRect{0, 15, 11, 23}));  // 34 mm across, 104 mm down
  EXPECT_DOUBLE_EQ(piece.Width, sheet_.RowsToMm(8));
  EXPECT_DOUBLE_EQ(piece.Height, sheet_.ColsToMm(11));
  const TCellRect back = TurnOnSheet(piece, 100.0, 30.0, turned, sheet_);
  EXPECT_FALSE(piece.Rotated);
  EXPECT_EQ(back, upright);
  EXPECT_DOUBLE_EQ(piece.Width, place.Piece.Width);
  EXPECT_DOUBLE_EQ(piece.Height, place.Piece.Height);
  // A board turned at the top of the sheet does not rise above row 0.
  const TCellRect top = TurnOnSheet(piece, 100.0, 30.0, {40, 0, 60, 4}, sheet_);
  EXPECT_EQ(top, (TCellRect{40, 0, 51, 8}));
}

TEST_F(BoardPlacement, ABoardKeepsItsPlaceInMmOnADesktopOfAnotherSize) {
  std::vector<TCellRect> placed = {{0, 19, 11, 23}};
  TBoardPlacement place = PlaceOnSheet(Listed(30.0, 20.0, 5.0), sheet_, placed);
  ASSERT_EQ(place.Bounds, (TCellRect{0, 15, 11, 19}));
  TPanelPiece piece = place.Piece;
  piece.PosX = sheet_.ColsToMm(20);  // moved by the user to column 20
  TakePosition(piece, {20, 15, 31, 19}, sheet_);
  const double posX = piece.PosX;
  const double posY = piece.PosY;
  const TSheetCells wide{120, 46};
  const TCellRect there = MapOntoSheet(piece, 30.0, 20.0, wide);
  // 105 mm are 30 columns of 3.5 mm; 53 mm up are 8 rows of 6.63 mm; 12 × 5 cells.
  EXPECT_EQ(there, (TCellRect{30, 33, 42, 38}));
  TakePosition(piece, there, wide);
  EXPECT_NEAR(piece.PosX, posX, wide.ColsToMm(1) / 2);
  EXPECT_NEAR(piece.PosY, posY, wide.RowsToMm(1) / 2);
  // Back on the first desktop: the same cells as before.
  EXPECT_EQ(MapOntoSheet(piece, 30.0, 20.0, sheet_), (TCellRect{20, 15, 31, 19}));
}

}  // namespace
}  // namespace kovran::test
