// The extent pass on a file cut into chunks gives exactly what one reading gives: the
// window, the pad corner, the used D-codes, the messages and the activity indicator,
// on clean boards (where the chunks' results are taken) and on wild ones (incremental
// moves, quadrant switches, M30, parameter blocks, statements that stop the reading,
// Ctrl-Z), where many chunks are read again by the pass.
#include "gerber/extent_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apertures/aperture_table.h"
#include "engine_fixture.h"
#include "files/statement_file.h"
#include "gerber/conversion_driver.h"
#include "gerber/gerber_statement.h"
#include "gerber/interpretation.h"
#include "random_board.h"
#include "settings/settings.h"

namespace kovran::test {
namespace {

/// Everything the extent pass leaves that later steps use or the user sees.
struct PassOutcome {
  std::vector<std::uint64_t> Window;  // the bits of the extents, pad corner, current point
  bool Incremental = false;
  bool AllDefined = false;
  bool Aborted = false;
  std::vector<std::vector<std::uint8_t>> Used;
  std::vector<std::string> Messages;
  std::string Indicator;  // as the pass left it

  bool operator==(const PassOutcome&) const = default;
};

class ExtentChunks : public EngineTest {
 protected:
  PassOutcome RunPass(const std::string& path, const ExtentChunking& chunking, std::deque<bool> requests = {},
                      std::deque<std::uint16_t> answers = {}) {
    ScriptedUI ui;  // fresh shared counters for each pass
    ui.AbortRequests = std::move(requests);
    ui.Answers = std::move(answers);
    RecordingConverter c(path);
    c.LoadApertures(dir_.File("KOVRAN.COD"));
    ConversionDriver(c).ExtentPass(chunking);
    PassOutcome out;
    for (double v : {c.Extents().XMin, c.Extents().XMax, c.Extents().YMin, c.Extents().YMax,
                     c.Extents().PadMinX, c.Extents().PadMinY, c.CurX, c.CurY})
      out.Window.push_back(std::bit_cast<std::uint64_t>(v));
    out.Incremental = c.Incremental;
    out.AllDefined = c.Tables().AllDefined;
    out.Aborted = c.Aborted();
    for (std::size_t i = 0; i < c.Tables().UsedApertures->Count(); ++i) {
      const auto record = c.Tables().UsedApertures->At(i);
      out.Used.emplace_back(record.begin(), record.end());
    }
    out.Messages = ui.MessageTexts();
    for (const auto& text : ui.Windows.front()->Texts)
      if (text.X == 47 && text.Y == 2) out.Indicator = text.Text;
    return out;
  }

  static ExtentChunking Tiny(unsigned seed) { return {16 + seed % 200, 20 + seed % 150, 2 + seed % 11}; }
  static constexpr ExtentChunking kOneReading{0, 1ull << 40, 1};
};

TEST_F(ExtentChunks, CleanBoardsAreReadInChunksWithTheSameResults) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string path = WriteGerber(Board(seed, false, false));
    const ExtentChunking chunking = Tiny(seed);

    // The chunks' own results are usable from their first statements on.
    TStatementFile file(path, 1, true, false);
    const std::vector<std::uint64_t> bounds = PlanChunks(file.Descriptor(), chunking);
    ASSERT_GE(bounds.size(), 3u);
    {
      ChunkReaders chunks({file.Descriptor(), bounds, TReadingState{}, TFrame{}, false, ExtentTally{}},
                          chunking.Threads);
      for (std::size_t k = 0; k < chunks.Count(); ++k) {
        const ChunkResult& chunk = chunks.Wait(k);
        EXPECT_TRUE(chunk.Usable) << "chunk " << k;
        EXPECT_LT(chunk.ExactFrom, bounds[k + 1]) << "chunk " << k;
      }
    }
    EXPECT_EQ(RunPass(path, chunking), RunPass(path, kOneReading));
  }
}

TEST_F(ExtentChunks, WildBoardsGiveTheSameResults) {
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string path = WriteGerber(Board(seed, true, seed % 3 == 0));
    for (bool flashNFly : {false, true}) {
      Settings.ConvertFlags = flashNFly ? 1 : 0;  // bit 0: FlashNFly
      EXPECT_EQ(RunPass(path, Tiny(seed)), RunPass(path, kOneReading)) << "FlashNFly " << flashNFly;
    }
  }
}

// Every chunk boundary lies where the one reading stands between two statements, also
// with blocks over the planned cuts, and the last is the end of the data.
TEST_F(ExtentChunks, BoundsAreStatementBoundariesOfTheOneReading) {
  std::string text;
  for (int i = 0; i < 300; ++i) {
    text += "X" + std::to_string(i) + "Y" + std::to_string(i) + "D01*\r\n";
    if (i % 7 == 0) text += "%AB*CD\r\n*%";
    if (i % 11 == 0) text += " \r\n**";
  }
  text +=
      "M02*\x1A"
      "X1*";
  const std::string path = WriteGerber(text);
  TStatementFile file(path, 1, true, false);
  std::vector<std::uint64_t> boundaries{0};
  while (!file.AtEnd()) {
    file.ReadLine();
    boundaries.push_back(file.Position());
  }
  for (unsigned threads : {2u, 5u, 16u}) {
    const std::vector<std::uint64_t> bounds = PlanChunks(file.Descriptor(), {100, 200, threads});
    ASSERT_GE(bounds.size(), 3u) << threads;
    for (std::uint64_t bound : bounds)
      EXPECT_NE(std::find(boundaries.begin(), boundaries.end(), bound), boundaries.end()) << bound;
    EXPECT_EQ(bounds.back(), text.find('\x1A'));
  }
  EXPECT_TRUE(PlanChunks(file.Descriptor(), {100, 200, 1}).empty()) << "one thread reads alone";
  EXPECT_TRUE(PlanChunks(file.Descriptor(), {100, text.size(), 8}).empty()) << "too small to cut";
  EXPECT_TRUE(PlanChunks(-1, {100, 200, 8}).empty());
}

// The fields of the reading state, each changed alone. Renewed fields are set again by
// statements, so a chunk read from a guess wrong in one of them must still give usable
// results, from the end of the statement that sets it again (Text[0, RenewedAt)), which
// each text makes the last of the renewed fields to be set. Carried fields are taken as
// guessed and checked by the pass at the chunk's start.
struct StateField {
  const char* Name;
  std::function<void(TReadingState&)> Change;
  bool Renewed;
  std::string_view Text;
  std::uint64_t RenewedAt;
};

const std::array<StateField, 11> kStateFields{{
    {"MultiQuadrant", [](TReadingState& s) { s.Pass.MultiQuadrant = true; }, false, {}, 0},
    {"Interp", [](TReadingState& s) { s.Pass.Interp = kClockwise; }, false, {}, 0},
    {"DrawMode", [](TReadingState& s) { s.Pass.DrawMode = true; }, true, "X1Y2*X3Y4D02*X5*", 13},
    {"FlashMode", [](TReadingState& s) { s.Pass.FlashMode = true; }, true, "X1Y2*X3Y4D02*X5*", 13},
    {"OriginX", [](TReadingState& s) { s.Pass.OriginX = -0.0; }, false, {}, 0},
    {"OriginY", [](TReadingState& s) { s.Pass.OriginY = -0.0; }, false, {}, 0},
    {"PrevX", [](TReadingState& s) { s.Pass.PrevX = -0.0; }, true, "X1Y2D02*X3*", 8},
    {"PrevY", [](TReadingState& s) { s.Pass.PrevY = -0.0; }, true, "X1Y2D02*X3*", 8},
    {"CurX", [](TReadingState& s) { s.CurX = -0.0; }, true, "Y2D02*X1*Y3*", 9},
    {"CurY", [](TReadingState& s) { s.CurY = -0.0; }, true, "X1D02*Y2*X3*", 9},
    {"Incremental", [](TReadingState& s) { s.Incremental = true; }, false, {}, 0},
}};

// The number of fields of an aggregate: the most initialisers it takes.
struct AnyField {
  template <typename T>
  operator T() const;  // NOLINT: converts to any field's type
};
template <typename T, typename... Fields>
constexpr std::size_t FieldCount() {
  if constexpr (requires { T{Fields{}..., AnyField{}}; }) {
    return FieldCount<T, Fields..., AnyField>();
  } else {
    return sizeof...(Fields);
  }
}
// A field added to the state must get its row above (TReadingState holds TPassState).
static_assert(FieldCount<TPassState>() + FieldCount<TReadingState>() - 1 == kStateFields.size());

/// The one reading's state after the statements of Text[0, At), from the start state.
TReadingState OneReadingAt(std::string_view text, std::uint64_t at, bool flashNFly) {
  double curX = 0.0;
  double curY = 0.0;
  bool incremental = false;
  StatementInterpreter interpreter(curX, curY, incremental, TFrame{}, flashNFly);
  interpreter.Start(0.0, 0.0);
  InterpretationHooks none;
  std::string_view rest = text.substr(0, at);
  while (!rest.empty()) {
    const std::size_t end = rest.find('*');
    TGerberStatement stmt;
    EXPECT_TRUE(ParseStatement(rest.substr(0, end), stmt)) << rest;
    interpreter.Interpret(stmt, none);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return interpreter.Snapshot();
}

TEST(ReadingState, EveryFieldTakesPartInTheComparisonBitForBit) {
  for (const StateField& field : kStateFields) {
    TReadingState changed;
    field.Change(changed);
    EXPECT_NE(changed, TReadingState{}) << field.Name;
    EXPECT_EQ(changed, changed) << field.Name;
  }
}

// A chunk whose guess is wrong in a field that statements set again finds the state the
// one reading has where that field is set again, and its results hold from there on.
TEST_F(ExtentChunks, AGuessWrongInARenewedFieldIsOvercome) {
  for (const StateField& field : kStateFields) {
    if (!field.Renewed) continue;
    for (bool flashNFly : {false, true}) {
      SCOPED_TRACE(std::string(field.Name) + (flashNFly ? ", FlashNFly" : ""));
      const std::string text = std::string(field.Text) + "M02*";
      const std::string path = WriteGerber(text);
      TStatementFile file(path, 1, true, false);
      TReadingState guess = OneReadingAt(text, 0, flashNFly);
      field.Change(guess);
      ChunkReaders chunks({file.Descriptor(), {0, text.size()}, guess, TFrame{}, flashNFly, ExtentTally{}},
                          2);
      ASSERT_EQ(chunks.Count(), 1u);
      const ChunkResult& chunk = chunks.Wait(0);
      ASSERT_TRUE(chunk.Usable);
      EXPECT_EQ(chunk.ExactFrom, field.RenewedAt);
      EXPECT_EQ(chunk.StartState, OneReadingAt(text, chunk.ExactFrom, flashNFly));
    }
  }
}

// The quadrant and coordinate modes are not set again by every statement: a chunk takes
// them from the last G74/G75 and G90/G91 before it, not from the guess at the lead's end.
TEST_F(ExtentChunks, AChunkStartsInTheModesTheTextBeforeItSet) {
  std::string text = "X0Y0D02*";
  std::vector<std::uint64_t> bounds{text.size()};
  text += "G90*G75*";
  for (int i = 0; i < 20; ++i) text += "X10Y10D01*";
  bounds.push_back(text.size());
  for (int i = 0; i < 10; ++i) text += "G02X20Y0I10J0D01*X30Y30D01*";
  text += "G74*";
  for (int i = 0; i < 20; ++i) text += "X40Y40D01*";
  bounds.push_back(text.size());
  for (int i = 0; i < 10; ++i) text += "G03X50Y0I5J0D01*";
  text += "M02*";
  bounds.push_back(text.size());
  const std::string path = WriteGerber(text);
  TStatementFile file(path, 1, true, false);
  TReadingState guess = OneReadingAt(text, bounds.front(), false);
  guess.Incremental = true;
  guess.Pass.MultiQuadrant = true;
  ChunkReaders chunks({file.Descriptor(), bounds, guess, TFrame{}, false, ExtentTally{}}, 2);
  for (std::size_t k = 1; k < chunks.Count(); ++k) {
    const ChunkResult& chunk = chunks.Wait(k);
    ASSERT_TRUE(chunk.Usable) << k;
    EXPECT_LT(chunk.ExactFrom, bounds[k + 1]) << k;
    EXPECT_EQ(chunk.StartState, OneReadingAt(text, chunk.ExactFrom, false)) << k;
  }
}

// An abort the user confirms ends the pass as it ends the one reading.
TEST_F(ExtentChunks, AConfirmedAbortEndsThePass) {
  const std::string path = WriteGerber(Board(7, false, false));
  for (const ExtentChunking& chunking : {Tiny(7), kOneReading}) {
    const PassOutcome out = RunPass(path, chunking, {true}, {cmCancel});
    EXPECT_TRUE(out.Aborted);
    EXPECT_EQ(out.Messages, std::vector<std::string>{"Funktion wirklich abbrechen ?"});
  }
}

}  // namespace
}  // namespace kovran::test
