// The drawing pass on a file cut into chunks gives exactly the output of one reading:
// the writer's primitives in order with every value bit for bit, the current point,
// the messages and the activity indicator, on clean boards (where the chunks' drawings
// are taken) and on wild ones (where many chunks are drawn again by the pass), in every
// mode; a chunk drawn from a state the pass does not have is never taken.
#include "gerber/drawing_chunks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "apertures/aperture_table.h"
#include "engine_fixture.h"
#include "files/statement_file.h"
#include "gerber/conversion_driver.h"
#include "gerber/extent_chunks.h"
#include "random_board.h"
#include "settings/settings.h"

namespace kovran::test {
namespace {

/// Every primitive as a line of its name and its arguments in hexadecimal floating
/// point (exact), for the pass's own reading and for the chunks alike.
class ExactRecorder : public ChunkDrawing {
 public:
  void UseAperture(const TApertureInForce& aperture) override { square_ = SquareShape(aperture); }
  std::string_view Bytes() const override { return text_; }
  bool Refused() const override { return refused_; }
  void Clear() override {
    text_.clear();
    square_ = refused_ = false;
  }

  /// Lines drawn with Square as the square-aperture state.
  void Line(double x1, double y1, double x2, double y2, double width, bool square) {
    Put("DrawLine", {x1, y1, x2, y2, width, square ? 1.0 : 0.0});
  }

  void SelectLayer(bool flash) override { Put("SelectLayer", {flash ? 1.0 : 0.0}); }
  void SetSquareAperture(bool square) override { Put("SetSquareAperture", {square ? 1.0 : 0.0}); }
  void DrawLine(double x1, double y1, double x2, double y2, double width) override {
    Line(x1, y1, x2, y2, width, square_);
  }
  void DrawArc(double cx, double cy, double r, double a, double b, double width) override {
    Put("DrawArc", {cx, cy, r, a, b, width});
  }
  void FlashSquare(double x, double y, double size) override { Put("FlashSquare", {x, y, size}); }
  void FlashRound(double x, double y, double size) override { Put("FlashRound", {x, y, size}); }
  void FlashOctagon(double x, double y, double size) override { Put("FlashOctagon", {x, y, size}); }
  void FlashRing(double x, double y, double size) override { Put("FlashRing", {x, y, size}); }
  void FlashThermal(double x, double y, double size) override { Put("FlashThermal", {x, y, size}); }
  void FlashRectangle(double x, double y, double sx, double sy) override {
    Put("FlashRectangle", {x, y, sx, sy});
  }
  void FlashOval(double x, double y, double sx, double sy) override { Put("FlashOval", {x, y, sx, sy}); }
  void SetPolarity(bool /*clear*/) override { refused_ = true; }
  void FillRegion(const Outline& /*area*/) override { refused_ = true; }
  void FlashComposite(double /*x*/, double /*y*/, const CompositeShape& /*shape*/) override {
    refused_ = true;
  }

  void Append(std::string_view bytes) { text_ += bytes; }

 private:
  void Put(const char* name, std::initializer_list<double> args) {
    text_ += name;
    for (const double v : args) {
      char number[40];
      std::snprintf(number, sizeof number, " %a", v);
      text_ += number;
    }
    text_ += '\n';
  }

  std::string text_;
  bool square_ = false;
  bool refused_ = false;
};

/// A writer that draws chunks: its own primitives and the chunks' bytes into one text.
class ChunkingConverter : public TConverter {
 public:
  explicit ChunkingConverter(const std::string& path) : TConverter(" Konvertiere Gerber-Daten ", path) {
    scale_ = {1.75, 3.5, 12.25, -7.5};
  }
  void LoadApertures(const std::string& fileName) {
    tables_.Apertures = std::make_unique<TApertureTable>();
    tables_.Apertures->LoadFromFile(fileName);
  }

  void ConvertSteps(ConversionDriver& driver) override { driver.RunConversion(); }
  std::unique_ptr<ChunkDrawing> NewChunkDrawing() const override { return std::make_unique<ExactRecorder>(); }
  void WriteChunk(const ChunkDrawing& chunk) override {
    own_.Append(chunk.Bytes());
    ++ChunksTaken;
  }

  void SelectLayer(bool flash) override { own_.SelectLayer(flash); }
  void SetSquareAperture(bool square) override { own_.SetSquareAperture(square); }
  void DrawLine(double x1, double y1, double x2, double y2, double width) override {
    own_.Line(x1, y1, x2, y2, width, SquareAperture());
  }
  void DrawArc(double cx, double cy, double r, double a, double b, double width) override {
    own_.DrawArc(cx, cy, r, a, b, width);
  }
  void FlashSquare(double x, double y, double size) override { own_.FlashSquare(x, y, size); }
  void FlashRound(double x, double y, double size) override { own_.FlashRound(x, y, size); }
  void FlashOctagon(double x, double y, double size) override { own_.FlashOctagon(x, y, size); }
  void FlashRing(double x, double y, double size) override { own_.FlashRing(x, y, size); }
  void FlashThermal(double x, double y, double size) override { own_.FlashThermal(x, y, size); }
  void FlashRectangle(double x, double y, double sx, double sy) override {
    own_.FlashRectangle(x, y, sx, sy);
  }
  void FlashOval(double x, double y, double sx, double sy) override { own_.FlashOval(x, y, sx, sy); }
  void SetPolarity(bool clear) override { own_.SetPolarity(clear); }
  void FillRegion(const Outline& area) override { own_.FillRegion(area); }
  void FlashComposite(double x, double y, const CompositeShape& shape) override {
    own_.FlashComposite(x, y, shape);
  }

  std::string Text() const { return std::string(own_.Bytes()); }
  int ChunksTaken = 0;

 private:
  ExactRecorder own_;
};

/// Everything a drawing pass leaves that the user sees or later steps use.
struct DrawnOutcome {
  std::string Text;
  std::vector<std::uint64_t> Point;  // the bits of the current point
  bool Aborted = false;
  std::vector<std::string> Messages;
  std::string Indicator;

  bool operator==(const DrawnOutcome&) const = default;
};

class DrawingChunksTest : public EngineTest {
 protected:
  /// AbortAtPoll: the drawing pass's poll (from 0) at which the user asks to abort and
  /// confirms it; -1 for none.
  DrawnOutcome Draw(const std::string& path, const ExtentChunking& chunking, std::uint8_t mode,
                    int* chunksTaken = nullptr, int abortAtPoll = -1) {
    ScriptedUI ui;
    ChunkingConverter c(path);
    c.LoadApertures(dir_.File("KOVRAN.COD"));
    ConversionDriver driver(c);
    driver.ExtentPass(chunking);
    if (abortAtPoll >= 0) {
      ui.AbortRequests = std::deque<bool>(static_cast<std::size_t>(abortAtPoll), false);
      ui.AbortRequests.push_back(true);
      ui.Answers = {cmCancel};
    }
    driver.DrawingPass(mode);
    DrawnOutcome out;
    out.Text = c.Text();
    out.Point = {std::bit_cast<std::uint64_t>(c.CurX), std::bit_cast<std::uint64_t>(c.CurY)};
    out.Aborted = c.Aborted();
    out.Messages = ui.MessageTexts();
    for (const auto& text : ui.Windows.front()->Texts)
      if (text.X == 47 && text.Y == 2) out.Indicator = text.Text;
    if (chunksTaken != nullptr) *chunksTaken = c.ChunksTaken;
    return out;
  }

  static ExtentChunking Tiny(unsigned seed) {
    return {16 + seed % 200, 20 + seed % 150, 2 + seed % 11, 30 + seed % 170};
  }
  static constexpr ExtentChunking kOneReading{0, 1ull << 40, 1};
};

TEST_F(DrawingChunksTest, CleanBoardsAreDrawnInChunksWithTheSameOutput) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string path = WriteGerber(Board(seed, false, false));
    for (std::uint8_t mode : {kDrawEverything, kDrawLinesOnly, kDrawFlashesOnly}) {
      int taken = 0;
      const DrawnOutcome chunked = Draw(path, Tiny(seed), mode, &taken);
      EXPECT_EQ(chunked, Draw(path, kOneReading, mode)) << "mode " << int{mode};
      EXPECT_GT(taken, 3) << "mode " << int{mode};
    }
  }
}

TEST_F(DrawingChunksTest, WildBoardsGiveTheSameOutput) {
  for (unsigned seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string path = WriteGerber(Board(seed, true, seed % 3 == 0));
    for (bool flashNFly : {false, true}) {
      Settings.ConvertFlags = flashNFly ? 1 : 0;  // bit 0: FlashNFly
      const std::uint8_t mode = static_cast<std::uint8_t>(seed % 3);
      EXPECT_EQ(Draw(path, Tiny(seed), mode), Draw(path, kOneReading, mode)) << "FlashNFly " << flashNFly;
    }
  }
}

// An abort the user confirms ends the pass with the output drawn up to a statement: a
// beginning of the whole drawing.
TEST_F(DrawingChunksTest, AConfirmedAbortEndsThePassAtAStatement) {
  const std::string path = WriteGerber(Board(7, false, false));
  const DrawnOutcome whole = Draw(path, kOneReading, kDrawEverything);
  for (const ExtentChunking& chunking : {Tiny(7), kOneReading}) {
    const DrawnOutcome out = Draw(path, chunking, kDrawEverything, nullptr, 1);
    EXPECT_TRUE(out.Aborted);
    EXPECT_EQ(out.Messages, std::vector<std::string>{"Funktion wirklich abbrechen ?"});
    EXPECT_LT(out.Text.size(), whole.Text.size());
    EXPECT_EQ(whole.Text.substr(0, out.Text.size()), out.Text);
    EXPECT_TRUE(out.Text.empty() || out.Text.back() == '\n');
  }
}

// A chunk's drawing rests on the D-code assumed at its cut; a code the pass's table
// does not hold, or a primitive its drawing refuses, leaves the chunk to the pass.
TEST_F(DrawingChunksTest, AChunkTakesItsCutsApertureUntilItSelectsOne) {
  const std::string text = "X1Y1D02*X5Y1D01*D11*X5Y5D01*X9Y9D03*M02*";
  const std::string path = WriteGerber(text);
  TStatementFile file(path, 1, true, false);
  DCodeTable<TApertureInForce> apertures;
  apertures.Add(10, {2.0, 0.0, 0});
  apertures.Add(11, {3.0, 0.0, 2});
  struct Row {
    std::int16_t Assumed;
    bool Usable;
    std::int16_t End;
  };
  for (const Row row : {Row{10, true, 11}, Row{kNoSelect, true, 11}, Row{12, false, 0}}) {
    SCOPED_TRACE("assumed D" + std::to_string(row.Assumed));
    const std::vector<DrawingCut> starts{DrawingCut{0, row.Assumed}};
    DrawingChunks chunks({file.Descriptor(), starts, text.size(), TReadingState{}, TFrame{}, false,
                          kDrawEverything, &apertures, [] { return std::make_unique<ExactRecorder>(); }},
                         2);
    ASSERT_EQ(chunks.Count(), 1u);
    const DrawingChunkResult& chunk = chunks.Wait(0);
    ASSERT_EQ(chunk.Usable, row.Usable);
    if (!row.Usable) continue;
    EXPECT_EQ(chunk.StartCode, row.Assumed);
    EXPECT_EQ(chunk.EndCode, row.End);
    EXPECT_EQ(chunk.StoppedBy, DrawingChunkResult::Stop::Ended);
    const std::string drawn(chunk.Drawing->Bytes());
    const double width = row.Assumed == 10 ? 2.0 : 0.1;  // before any select: 0.1, round
    ExactRecorder expected;
    expected.Line(1, 1, 5, 1, width, false);
    expected.SetSquareAperture(true);
    expected.SelectLayer(false);
    expected.Line(5, 1, 5, 5, 3.0, true);
    expected.SelectLayer(true);
    expected.FlashSquare(9, 9, 3.0);
    EXPECT_EQ(drawn.substr(drawn.find("DrawLine")),
              expected.Bytes().substr(expected.Bytes().find("DrawLine")));
  }
}

}  // namespace
}  // namespace kovran::test
