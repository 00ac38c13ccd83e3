// A large extended Gerber board drawn in chunks on other threads gives, byte for byte,
// the page the PostScript writer draws alone: clean and wild boards, inch and mm, both
// zero omissions, also inverse and mirrored with pad holes; Ghostscript renders the
// chunked page, and an abort confirmed in the middle of the drawing leaves the previous
// page as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ps_fixture.h"
#include "settings/settings.h"
#include "support/extended_random_board.h"
#include "support/ghostscript.h"
#include "ui/user_interface.h"
#include "writers/ps_chunk_drawing.h"

namespace kovran::test {
namespace {

/// The writer as it is, with the chunks it took counted, or drawing every object
/// itself (Alone); OnBeginPass runs as a drawing pass begins.
class CountingPs : public TPsConverter {
 public:
  CountingPs(const std::string& path, bool alone)
      : TPsConverter(" Konvertiere Gerber-Daten ", path, PsOutput::Page()), alone_(alone) {}
  std::unique_ptr<ChunkDrawing> NewChunkDrawing() const override {
    return alone_ ? nullptr : TPsConverter::NewChunkDrawing();
  }
  void WriteChunk(const ChunkDrawing& chunk) override {
    ++Taken;
    TPsConverter::WriteChunk(chunk);
  }
  void BeginPass() override {
    if (OnBeginPass) OnBeginPass();
    TPsConverter::BeginPass();
  }
  int Taken = 0;
  std::function<void()> OnBeginPass;

 private:
  bool alone_;
};

const ExtendedBoardCase& kCleanMm = kExtendedBoards[0];
const ExtendedBoardCase& kWildInch = kExtendedBoards[2];
const ExtendedBoardCase& kWildMm = kExtendedBoards[3];

/// Where two pages first differ, with the lines around it.
std::string FirstDifference(const std::string& chunked, const std::string& alone) {
  const auto differ = std::mismatch(chunked.begin(), chunked.end(), alone.begin(), alone.end());
  const std::size_t at = static_cast<std::size_t>(differ.first - chunked.begin());
  const std::size_t from = at < 200 ? 0 : at - 200;
  return "byte " + std::to_string(at) + ", chunked: ..." + chunked.substr(from, 400) + "\nalone: ..." +
         alone.substr(from, 400);
}

class PsExtendedChunks : public PsTest {
 protected:
  std::string WriteBoard(const ExtendedBoardCase& board) {
    dir_.Write("BOARD.GRB", board.Text());
    return dir_.File("BOARD.GRB");
  }

  /// The page of a whole conversion; Taken: the chunks it took.
  std::string Page(const std::string& path, bool alone, int& taken) {
    CountingPs ps(path, alone);
    ps.Convert();
    EXPECT_FALSE(ps.Aborted());
    taken = ps.Taken;
    return dir_.Read("BOARD.PS");
  }
};

TEST_F(PsExtendedChunks, TheChunkedPageIsThePageDrawnAlone) {
  struct Row {
    const ExtendedBoardCase& board;
    std::uint16_t options;  // bit 0 inverse, bit 1 mirrored
    double hole;            // PsInnerDiameter, mm
  };
  // Every board as it is, and a clean and a wild one inverse, mirrored, with pad holes.
  const Row rows[] = {
      {kExtendedBoards[0], 0, 0.0}, {kExtendedBoards[1], 0, 0.0}, {kExtendedBoards[2], 0, 0.0},
      {kExtendedBoards[3], 0, 0.0}, {kCleanMm, 3, 0.6},           {kWildInch, 3, 0.6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.board.Label) + ", options " + std::to_string(row.options) + ", holes " +
                 std::to_string(row.hole));
    Settings.PsOptions = row.options;
    Settings.PsInnerDiameter = row.hole;
    const std::string path = WriteBoard(row.board);
    int aloneTaken = 0;
    const std::string alone = Page(path, true, aloneTaken);
    int chunkedTaken = 0;
    const std::string chunked = Page(path, false, chunkedTaken);
    EXPECT_TRUE(ui_.Messages.empty()) << ui_.Messages.front().Text;
    EXPECT_EQ(aloneTaken, 0);
    // A clean board's chunks start from the state the extent pass found at their cuts:
    // nearly all of its 80 or so are drawn by the chunk drawings.
    if (!row.board.Style.Wild) {
      EXPECT_GT(chunkedTaken, 60) << "chunks drawn by the chunk drawings";
    }
    // The board draws what extended files have: clear polarity, regions with arcs and
    // composite apertures.
    for (const char* proc : {"  1 pol\r\n", " uf\r\n", " ubl\r\n", " ubr\r\n", " ka\r\n"})
      EXPECT_NE(alone.find(proc), std::string::npos) << proc;
    ASSERT_GT(alone.size(), 1000000u);
    EXPECT_EQ(chunked.size(), alone.size());
    EXPECT_TRUE(chunked == alone) << FirstDifference(chunked, alone);
  }
}

TEST_F(PsExtendedChunks, GhostscriptRendersTheChunkedPage) {
  int taken = 0;
  Page(WriteBoard(kWildMm), false, taken);
  const GsResult gs = RenderPostScript(dir_.File("BOARD.PS"), 30);
  EXPECT_TRUE(gs.Clean()) << gs.Log;
  EXPECT_GT(gs.Page.DarkPixels(), 1000);
}

// The abort comes at the 60th poll of the drawing pass: the pass polls every 50
// statements it reads itself (its lead of about 1600) and once for each chunk it takes
// (about 80 of them), so the abort comes while it takes the chunks.
TEST_F(PsExtendedChunks, AnAbortInTheDrawingLeavesThePreviousPage) {
  const std::string path = WriteBoard(kCleanMm);
  dir_.Write("BOARD.PS", "previous page");
  CountingPs ps(path, false);
  ps.OnBeginPass = [this] {
    ui_.AbortRequests.assign(59, false);
    ui_.AbortRequests.push_back(true);
    ui_.Answers = {cmCancel};
  };
  ps.Convert();
  EXPECT_TRUE(ps.Aborted());
  EXPECT_TRUE(ui_.AbortRequests.empty());
  EXPECT_GT(ps.Taken, 0);
  EXPECT_TRUE(ui_.RowText(6).starts_with(" Ausgabe-Dateiformat")) << ui_.RowText(6);
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Funktion wirklich abbrechen ?"});
  EXPECT_EQ(ui_.RowText(10), " Konversion abgebrochen !");
  EXPECT_EQ(dir_.Read("BOARD.PS"), "previous page");
  EXPECT_EQ(dir_.HiddenNames(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kovran::test
