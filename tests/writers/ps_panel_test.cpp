// Panel pieces: the drawing without its page, numbered files beside the Gerber file, one
// record each, and no piece file without its record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "panel/panel_model.h"
#include "panel/panel_piece.h"
#include "ps_fixture.h"
#include "settings/settings.h"
#include "ui/record_collection.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

using PsPanel = PsTest;

// The flash positions, not the edges of the apertures, span the piece: 4000 by 2000 Gerber units
// of 0.0254 mm are 101.6 by 50.8 mm. The first flash becomes the origin, and the second lies 4000
// * 2 = 8000 and 2000 * 2 = 4000 drawing units from it. In this first piece mirroring and margin
// reach the record alone.
TEST_F(PsPanel, PiecesAreNumberedRecordedAndGoneAfterTheReset) {
  Settings.PsOptions = 2;  // mirrored: noted in the record, not drawn into the piece
  Settings.PsMargin = 5.0;
  auto ps = Convert({"D18", "X1000Y1000D03", "X5000Y3000D03"}, true);
  ASSERT_FALSE(ps->Aborted());
  const std::vector<std::string> piece = {"  /innen 0 def", "  0 sgr",      "  /grmit 1 def",    "  1 slc",
                                          "  1 slc",        "  0 0 200 AR", "  8000 4000 200 AR"};
  EXPECT_EQ(OutputLines("BOARD.N1"), piece) << Listing(OutputLines("BOARD.N1"));
  EXPECT_EQ(ui_.RowText(8), " Format: Nutzen   102 *    51 mm");
  EXPECT_EQ(ui_.RowText(10), " Konversion beendet.");
  EXPECT_EQ(PanelCount, 1);
  ASSERT_NE(PanelPieces, nullptr);
  ASSERT_EQ(PanelPieces->Count(), 1u);
  const TPanelPiece first = PanelPieceAt(0);
  EXPECT_EQ(first.FileName, dir_.File("BOARD.N1"));
  EXPECT_EQ(first.Number, 1);
  EXPECT_NEAR(first.Width, 101.6, 1e-9);
  EXPECT_NEAR(first.Height, 50.8, 1e-9);
  EXPECT_EQ(first.PosX, 0.0);
  EXPECT_EQ(first.PosY, 0.0);
  EXPECT_EQ(first.Margin, 5.0);
  EXPECT_FALSE(first.Rotated);
  EXPECT_FALSE(first.Inverse);
  EXPECT_TRUE(first.Mirrored);

  // The same board again: the next number, a second record for the second file.
  Settings.PsOptions = 1;
  ps = Convert({"D18", "X1000Y1000D03", "X5000Y3000D03"}, true);
  ASSERT_FALSE(ps->Aborted());
  ASSERT_EQ(PanelPieces->Count(), 2u);
  EXPECT_EQ(PanelCount, 2);
  const TPanelPiece second = PanelPieceAt(1);
  EXPECT_EQ(second.FileName, dir_.File("BOARD.N2"));
  EXPECT_EQ(second.Number, 2);
  EXPECT_TRUE(second.Inverse);
  // Inverse output does use the margin: 4000 + 2 * 393.7 gives 4787 for the height, which fbox
  // takes first, and 8000 gives 8787 for the width.
  EXPECT_EQ(OutputLines("BOARD.N2")[3], "  -394 -394 4787 8787 fbox");

  // The reset deletes the files, drops the list and returns the count to 0, so the next piece is
  // N1 again.
  ResetPanel();
  EXPECT_FALSE(fs::exists(dir_.File("BOARD.N1")));
  EXPECT_FALSE(fs::exists(dir_.File("BOARD.N2")));
  EXPECT_EQ(PanelPieces, nullptr);
  EXPECT_EQ(PanelCount, 0);
  ps = Convert({"D18", "X0Y0D03"}, true);
  EXPECT_FALSE(ps->Aborted());
  EXPECT_TRUE(fs::exists(dir_.File("BOARD.N1")));
  EXPECT_EQ(PanelPieceAt(0).Number, 1);
}

// With batch mode off each piece asks for its name. The proposed number goes on from the pieces
// made so far, not from the name chosen, and the recorded name is the answer as given: SECOND gets
// no extension.
TEST_F(PsPanel, InteractivePiecesProposeTheirNumberAndIgnoreThePrinterPort) {
  BatchMode = false;
  Settings.PsTarget = 1;
  ui_.OutputNames = {dir_.File("FIRST.N1"), dir_.File("SECOND")};
  Convert({"D18", "X0Y0D03"}, true);
  Convert({"D18", "X0Y0D03"}, true);
  ASSERT_EQ(ui_.Prompts.size(), 2u);
  EXPECT_EQ(ui_.Prompts[0].Proposed, dir_.File("BOARD.N1"));
  EXPECT_EQ(ui_.Prompts[1].Proposed, dir_.File("BOARD.N2"));
  EXPECT_EQ(ui_.Prompts[1].DefaultExt, ".PS");
  ASSERT_EQ(PanelCount, 2);
  EXPECT_EQ(PanelPieceAt(0).FileName, dir_.File("FIRST.N1"));
  EXPECT_EQ(PanelPieceAt(1).FileName, dir_.File("SECOND"));
}

TEST_F(PsPanel, AnAbortedPieceLeavesNoFileAndNoNumber) {
  // The user aborts in the drawing pass: polls at every 50th statement, the first two
  // in the extent pass are answered "Nein", the third "Abbruch".
  std::vector<std::string> statements = {"D18"};
  // With D18 that makes 121 statements, enough for two polls in a full pass, at 50 and 100.
  for (int i = 0; i < 120; ++i) statements.push_back("X" + std::to_string(i * 10) + "Y0D03");
  // More requests than polls, so each poll finds one waiting and the three answers alone decide.
  ui_.AbortRequests.assign(10, true);
  ui_.Answers = {cmNo, cmNo, cmCancel};
  auto ps = Convert(statements, true);
  EXPECT_TRUE(ps->Aborted());
  EXPECT_EQ(ui_.Messages.size(), 3u);
  // Without this the missing file below could mean that it was never opened, rather than that the
  // abort removed it.
  EXPECT_TRUE(ui_.RowText(8).starts_with(" Format: Nutzen")) << "the piece file was opened";
  EXPECT_EQ(ui_.RowText(10), " Konversion abgebrochen !");
  EXPECT_FALSE(fs::exists(dir_.File("BOARD.N1")));
  EXPECT_EQ(PanelCount, 0);
  EXPECT_EQ(PanelPieces, nullptr);
}

TEST_F(PsPanel, APieceWithoutMemoryForItsRecordIsDeleted) {
  ASSERT_TRUE(RecordPanelPiece(TPanelPiece{}));  // the list exists, holding one record
  // The list is full with the record just added, so the converted piece finds no room and its file
  // has to go.
  PanelPieces->AllocationLimit = 1;
  auto ps = Convert({"D18", "X0Y0D03"}, true);
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Zu wenig Speicher , Nutzen ungültig "});
  EXPECT_EQ(ui_.Messages[0].Kind, MessageKind::Warning);
  EXPECT_FALSE(fs::exists(dir_.File("BOARD.N1")));
  EXPECT_EQ(PanelCount, 1);  // the number is used up all the same
  EXPECT_EQ(PanelPieces->Count(), 1u);
}

// The 80-letter directory makes the piece's path longer than its record can hold. The conversion
// is refused before a file is made, so the count stays 0, unlike the piece above that lost only
// its record.
TEST_F(PsPanel, APieceWhoseFullNameDoesNotFitItsRecordIsNotWritten) {
  const std::string deep = dir_.File(std::string(80, 'd'));
  fs::create_directory(deep);
  const std::string gerber = WriteGerber({"D18", "X0Y0D03"}, std::string(80, 'd') + "/B.GRB");
  TPsConverter ps(" Konvertiere Gerber-Daten ", gerber, PsOutput::Piece(NextPieceNumber()));
  ps.Convert();
  EXPECT_TRUE(ps.Aborted());
  EXPECT_EQ(ui_.MessageTexts(),
            std::vector<std::string>{"Datei " + deep + "/B.N1 kann nicht angelegt werden !"});
  EXPECT_FALSE(fs::exists(deep + "/B.N1"));
  EXPECT_EQ(PanelCount, 0);
}

// The piece is the one its conversion was started for, whatever the count says since.
TEST_F(PsPanel, APieceTakesTheNumberItWasStartedWith) {
  const std::string gerber = WriteGerber({"D18", "X0Y0D03"});
  TPsConverter ps(" Konvertiere Gerber-Daten ", gerber, PsOutput::Piece(7));
  // A number taken from the count now would be 4; the piece stays 7, and the finished conversion
  // moves the count from 3 to 7.
  PanelCount = 3;
  ps.Convert();
  ASSERT_FALSE(ps.Aborted());
  EXPECT_TRUE(fs::exists(dir_.File("BOARD.N7")));
  EXPECT_FALSE(fs::exists(dir_.File("BOARD.N4")));
  ASSERT_NE(PanelPieces, nullptr);
  EXPECT_EQ(PanelPieceAt(0).FileName, dir_.File("BOARD.N7"));
  EXPECT_EQ(PanelPieceAt(0).Number, 7);
  EXPECT_EQ(PanelCount, 7);
}

TEST_F(PsPanel, TheHundredthPieceIsN100AndLeavesPieceTenAlone) {
  // N10 is what N100 becomes when the extension is cut to three characters, so this file would be
  // overwritten if the name were shortened.
  dir_.Write("BOARD.N10", "piece ten");
  PanelCount = 99;
  auto ps = Convert({"D18", "X0Y0D03"}, true);
  ASSERT_FALSE(ps->Aborted());
  EXPECT_TRUE(fs::exists(dir_.File("BOARD.N100")));
  EXPECT_EQ(dir_.Read("BOARD.N10"), "piece ten");
  EXPECT_EQ(PanelCount, 100);
  ASSERT_NE(PanelPieces, nullptr);
  EXPECT_EQ(PanelPieceAt(0).FileName, dir_.File("BOARD.N100"));
  EXPECT_EQ(PanelPieceAt(0).Number, 100);
}

}  // namespace
}  // namespace kovran::test
