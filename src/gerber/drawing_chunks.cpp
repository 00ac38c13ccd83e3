#include "gerber/drawing_chunks.h"

#include <utility>

#include "files/statement_range.h"
#include "gerber/chunk_start.h"
#include "gerber/chunk_window.h"
#include "gerber/drawing_pass.h"
#include "gerber/statement_reader.h"

namespace kovran {

namespace {

// Statements between two looks at the cancel flag.
constexpr std::uint64_t kCancelPollEvery = 4096;

/// The selects and layer selects of the statements a chunk reads before its drawing holds,
/// and whether the last of them left the drawing nothing waiting.
class StartNoted : public InterpretationHooks {
 public:
  StartNoted(std::int16_t code, const ChunkReading& reading, const ChunkDrawing& drawing)
      : Code(code), reading_(reading), drawing_(drawing) {}
  void SelectAperture(std::int16_t dCode) override { Code = dCode; }
  void SelectTraceLayer() override { PadLayer = false; }
  void SelectPadLayer() override { PadLayer = true; }
  void DrawRule(const TMotion& motion) override {
    EndsHeld = drawing_.EndsHeld(reading_.interpreter.State(), motion);
  }
  std::int16_t Code;
  bool PadLayer = false;  // as the pass starts
  bool EndsHeld = false;

 private:
  const ChunkReading& reading_;
  const ChunkDrawing& drawing_;
};

/// The drawing pass's hooks on a chunk's reading and drawing: the aperture selects
/// looked up in the pass's table, the layers, the draws and flashes by the standard
/// rules.
class ChunkHooks : public InterpretationHooks {
 public:
  ChunkHooks(const ChunkReading& reading, ChunkDrawing& drawing, const DrawingChunks::Job& job)
      : reading_(reading),
        drawing_(drawing),
        job_(job),
        rules_(drawing.NewRules(reading.curX, reading.curY, job.Mode)) {}

  /// The aperture in force at the chunk's start, without the select's output.
  void Start(std::int16_t code) {
    if (code != kNoSelect) Look(code);
    Code = code;
  }

  void SelectAperture(std::int16_t dCode) override {
    Look(dCode);
    Code = dCode;
    if (job_.Mode != kDrawFlashesOnly) drawing_.SetSquareAperture(SquareShape(aperture_));
  }
  void SelectTraceLayer() override { drawing_.SelectLayer(false); }
  void SelectPadLayer() override { drawing_.SelectLayer(true); }
  void DrawRule(const TMotion& motion) override {
    rules_->Draw(reading_.interpreter.State(), motion, aperture_);
  }
  void FlashRule() override { rules_->Flash(aperture_); }

  std::int16_t Code = kNoSelect;
  bool Missing = false;  // a code the pass's table does not hold

 private:
  void Look(std::int16_t code) {
    const TApertureInForce* found = job_.Apertures->Find(code);
    if (found == nullptr) {
      Missing = true;
      return;
    }
    aperture_ = *found;
    drawing_.UseAperture(aperture_);
  }

  const ChunkReading& reading_;
  ChunkDrawing& drawing_;
  const DrawingChunks::Job& job_;
  std::unique_ptr<DrawingRules> rules_;
  TApertureInForce aperture_;  // before the first select: width 0.1 (output units), round
};

}  // namespace

DrawingChunks::DrawingChunks(Job job, unsigned threads)
    : job_(std::move(job)),
      chunks_(std::make_unique<ChunkWindow<DrawingChunkResult>>(
          Count(), threads, job_.NewDrawing,
          [this](std::size_t k, DrawingChunkResult& result, const std::atomic<bool>& cancelled) {
            Draw(k, result, cancelled);
          })) {}

DrawingChunks::~DrawingChunks() = default;

DrawingChunkResult& DrawingChunks::Wait(std::size_t k) { return chunks_->Wait(k); }

void DrawingChunks::Release(std::size_t k) { chunks_->Release(k); }

std::unique_ptr<DrawingRules> ChunkDrawing::NewRules(const double& curX, const double& curY,
                                                     std::uint8_t mode) {
  return std::make_unique<PrimitiveRules>(*this, curX, curY, mode);
}

// As a chunk of the extent pass, the chunk is read twice from its start until the
// guess no longer matters; only from there on is it drawn, and the pass draws the
// statements before that itself. A drawing that holds output back starts only after a
// statement that leaves nothing waiting, and reads on past the chunk's end (up to the
// next chunk's end) until nothing waits.
void DrawingChunks::Draw(std::size_t k, DrawingChunkResult& result, const std::atomic<bool>& cancelled) {
  const DrawingCut& start = job_.Starts[k];
  const std::size_t count = job_.Starts.size();
  const std::uint64_t end = k + 1 < count ? job_.Starts[k + 1].Offset : job_.DataEnd;
  ChunkDrawing& chunk = *result.Drawing;  // kept for a later chunk, usable or not
  const bool holdsBack = chunk.HoldsBack();
  const std::uint64_t farEnd = !holdsBack ? end : k + 2 < count ? job_.Starts[k + 2].Offset : job_.DataEnd;
  TStatementRange input(job_.Fd, start.Offset, farEnd);
  TReadingState guess = job_.Guess;
  guess.Pass.MultiQuadrant = start.MultiQuadrant;
  guess.Incremental = start.Incremental;
  ChunkReading reading(guess, job_.Frame, job_.FlashNFly);
  StatementReader reader(input);
  StartNoted noted(start.DCode, reading, chunk);
  if (!SettleChunkStart(input, reader, reading, end, noted)) return;
  TGerberStatement stmt;
  while (holdsBack && !noted.EndsHeld) {
    if (input.AtEnd() || input.Position() >= end) return;
    if (reader.Next(stmt) != StatementRead::Parsed || input.Failed() || stmt.M == 2) return;
    reading.interpreter.Interpret(stmt, noted);
  }
  result.ExactFrom = input.Position();
  result.StartState = reading.interpreter.Snapshot();
  result.StartCode = noted.Code;

  chunk.BeginDrawing(noted.PadLayer);
  ChunkHooks hooks(reading, chunk, job_);
  hooks.Start(noted.Code);
  if (hooks.Missing) return;
  // Reads up to Limit while Goes says so; false when the chunk cannot be used.
  const auto readUpTo = [&](std::uint64_t limit, auto goes) {
    while (!input.AtEnd() && input.Position() < limit && goes()) {
      if (result.Statements % kCancelPollEvery == 0 && cancelled) return false;
      const StatementRead read = reader.Next(stmt);
      if (input.Failed() || read == StatementRead::Unknown) return false;
      ++result.Statements;
      if (read == StatementRead::Ended || stmt.M == 2) {  // the drawing pass does not draw M02
        result.StoppedBy = DrawingChunkResult::Stop::Ended;
        return true;
      }
      reading.interpreter.Interpret(stmt, hooks);
      if (hooks.Missing || chunk.Refused()) return false;
    }
    return true;
  };
  if (!readUpTo(end, [] { return true; })) return;
  if (result.StoppedBy == DrawingChunkResult::Stop::Bound &&
      !readUpTo(farEnd, [&] { return chunk.Holding(); }))
    return;
  if (result.StoppedBy == DrawingChunkResult::Stop::Bound && input.AtEnd())
    result.StoppedBy = DrawingChunkResult::Stop::DataEnd;
  if (result.StoppedBy != DrawingChunkResult::Stop::Bound) {
    chunk.EndOfReading();
  } else if (chunk.Holding()) {
    return;  // no end of what waits before the next chunk's end
  }
  result.End = input.Position();
  result.EndState = reading.interpreter.Snapshot();
  result.EndCode = hooks.Code;
  result.Usable = true;
}

}  // namespace kovran
