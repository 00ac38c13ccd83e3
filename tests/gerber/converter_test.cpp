// The converter object: its window, the missing Gerber file, the abort test, and the
// shared decompositions of the base.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "gerber/conversion_driver.h"
#include "ui/progress_window.h"

namespace kovran::test {
namespace {

// Drives a RecordingConverter, which keeps the drawing calls made on it, and checks these calls
// together with the windows and messages in the scripted UI. The fixture writes the statements to
// BOARD.GRB in its own directory, and the converter reads that file once for the extents and again
// for the drawing. The abort tests script the user's requests and answers beforehand, then count
// statements to find where the conversion must stop. Aborted is the state that links these steps:
// once it is set, nothing more is drawn.
class Converter : public EngineTest {};

TEST_F(Converter, OpensItsProgressWindowAndNamesTheFile) {
  // The qualifier is needed because this fixture is itself named Converter and so hides the helper
  // it inherits.
  auto converter = EngineTest::Converter({"X0Y0D02"});
  ASSERT_EQ(ui_.Windows.size(), 1u);
  const ScriptedUI::Window& window = *ui_.Windows[0];
  EXPECT_EQ(window.X, 10);
  EXPECT_EQ(window.Y, 2);
  EXPECT_EQ(window.W, 60);
  EXPECT_EQ(window.H, 15);
  EXPECT_TRUE(window.WithAbort);
  EXPECT_EQ(window.Title, " Konvertiere Gerber-Daten ");
  EXPECT_EQ(ui_.RowText(2), " Einlesen der Gerber-Datei: BOARD.GRB");
  EXPECT_FALSE(converter->Aborted());
  EXPECT_TRUE(ui_.Messages.empty());
  // Destroying the converter must close its window; the UI keeps the window's record, so the
  // reference stays valid.
  converter.reset();
  EXPECT_TRUE(window.Closed);
}

TEST_F(Converter, AMissingGerberFileIsReportedAndLeavesAbortedSet) {
  const std::string name = dir_.File("NONE.GRB");
  RecordingConverter converter(name);
  EXPECT_TRUE(converter.Aborted());
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].Text, "Datei " + name + " nicht gefunden !");
  EXPECT_EQ(ui_.Messages[0].Kind, MessageKind::Error);
  // With Aborted already set, Convert must neither draw, touch the output side nor repeat the
  // message.
  converter.Convert();
  EXPECT_TRUE(converter.Calls.empty());
  EXPECT_TRUE(ui_.UsedListTitles.empty());
  EXPECT_EQ(ui_.Messages.size(), 1u);
}

TEST_F(Converter, FlashCrossIsAPlusSignOfTwoLines) {
  auto converter = EngineTest::Converter({"X0Y0D02"});
  converter->FlashCross(0, 0, 1);
  // A target is made of a ring and a cross. The arms of a cross reach 0.475 of its size to each
  // side and are 0.0475 of it wide: size 2 at x = 10 gives 10 - 0.95 = 9.05 to 10.95 with width
  // 0.095.
  converter->FlashTarget(10, 20, 2);
  EXPECT_EQ(
      Joined(converter->Calls),
      "FlashCross(0, 0, 1) | DrawLine(-0.475, 0, 0.475, 0, 0.0475) | DrawLine(0, -0.475, 0, 0.475, 0.0475) | "
      "FlashTarget(10, 20, 2) | FlashRing(10, 20, 2) | FlashCross(10, 20, 2) | "
      "DrawLine(9.05, 20, 10.95, 20, 0.095) | DrawLine(10, 19.05, 10, 20.95, 0.095)");
}

TEST_F(Converter, FlashShapeDispatchesEveryCodeAndUnknownOnesAsRound) {
  auto converter = EngineTest::Converter({"X0Y0D02"});
  // The codes 0 to 7 have a shape of their own; 8, 12, -1 and 32767 lie outside the range on both
  // sides.
  for (int shape : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, -1, 32767}) {
    converter->Calls.clear();
    converter->FlashShape(static_cast<std::int16_t>(shape), 1, 2, 3, 4);
    static const char* const kFirst[] = {"FlashRound(1, 2, 3)",   "FlashOctagon(1, 2, 3)",
                                         "FlashSquare(1, 2, 3)",  "FlashRectangle(1, 2, 3, 4)",
                                         "FlashTarget(1, 2, 3)",  "FlashRing(1, 2, 3)",
                                         "FlashThermal(1, 2, 3)", "FlashOval(1, 2, 3, 4)"};
    const std::string expected = shape >= 0 && shape <= 7 ? kFirst[shape] : "FlashRound(1, 2, 3)";
    ASSERT_FALSE(converter->Calls.empty()) << "shape " << shape;
    // The first call is compared alone, because a composed shape such as the target records its
    // parts after itself.
    EXPECT_EQ(converter->Calls[0], expected) << "shape " << shape;
  }
}

// Every 50th call polls; a request is confirmed with "Abbruch" (the answer cmCancel).
TEST_F(Converter, CheckAbortBasePollsEveryFiftiethCallAndAsksFirst) {
  auto converter = EngineTest::Converter({"X0Y0D02"});
  ui_.AbortRequests = {true, true};
  // The first answer belongs to the poll at call 50, the second to the one at call 100, which
  // follows the loop of 99.
  ui_.Answers = {cmNo, cmCancel};
  for (int call = 1; call <= 99; ++call) {
    converter->CheckAbortBase();
    ASSERT_FALSE(converter->Aborted()) << "call " << call;
  }
  ASSERT_EQ(ui_.Messages.size(), 1u);  // the 50th call asked, and "Nein" went on
  EXPECT_EQ(ui_.Messages[0].Text, "Funktion wirklich abbrechen ?");
  converter->CheckAbortBase();
  EXPECT_TRUE(converter->Aborted());
  EXPECT_EQ(ui_.Messages.size(), 2u);
}

TEST_F(Converter, AUserAbortInTheExtentPassStopsTheConversion) {
  std::vector<std::string> statements;
  // Sixty statements are more than the 50 calls that lead to the first poll, so the request is met
  // before the extent pass is through.
  for (int i = 0; i < 60; ++i) statements.push_back("X" + std::to_string(i) + "Y0D03");
  ui_.AbortRequests = {true};
  ui_.Answers = {cmCancel};
  auto converter = Convert(statements);
  EXPECT_TRUE(converter->Aborted());
  EXPECT_TRUE(Primitives(*converter).empty());
  EXPECT_TRUE(ui_.UsedListTitles.empty());
  EXPECT_EQ(ui_.RowText(3), "");  // the output window is not shown
  // The 50th statement asked and was not interpreted; the extents are millimetres all
  // the same.
  EXPECT_DOUBLE_EQ(converter->Extents().XMax, 48.0);
}

TEST_F(Converter, AUserAbortInTheDrawingPassEndsItAtThatStatement) {
  std::vector<std::string> statements;
  for (int i = 0; i < 40; ++i) statements.push_back("X" + std::to_string(i) + "Y0D03");
  // The extent pass polls at the 50th call overall, none: 41 calls (the empty end
  // statement included). The drawing pass's 9th call is the 50th.
  ui_.AbortRequests = {true};
  ui_.Answers = {cmCancel};
  auto converter = Convert(statements);
  EXPECT_TRUE(converter->Aborted());
  // The flashes at X0 to X7 are drawn; the ninth statement, X8, asks and is dropped.
  EXPECT_EQ(Primitives(*converter).size(), 8u);
}

TEST_F(Converter, AGerberFileThatCannotBeReopenedForTheDrawingPassAbortsIt) {
  auto converter = EngineTest::Converter({"X0Y0D02", "X1Y1D01"});
  // This run must succeed first, so that the abort below can come from the drawing pass alone.
  ConversionDriver(*converter).RunConversion();
  ASSERT_FALSE(converter->Aborted());
  std::filesystem::remove(dir_.File("BOARD.GRB"));
  // The pass opens the Gerber file again by its name, which no longer exists, and must report that
  // instead of drawing from what was read before.
  ConversionDriver(*converter).DrawingPass(0);
  EXPECT_TRUE(converter->Aborted());
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].Text, "Datei " + dir_.File("BOARD.GRB") + " nicht gefunden !");
  EXPECT_TRUE(Primitives(*converter).empty());
}

}  // namespace
}  // namespace kovran::test
