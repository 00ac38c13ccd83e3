#include "gerber/drawing_chunks.h"

#include <algorithm>
#include <new>
#include <utility>

#include "core/ordered_jobs.h"
#include "files/statement_range.h"
#include "gerber/chunk_start.h"
#include "gerber/drawing_pass.h"
#include "gerber/statement_reader.h"

namespace kovran {

namespace {

// Statements between two looks at the cancel flag.
constexpr std::uint64_t kCancelPollEvery = 4096;
// The most chunks drawn ahead of the pass, whatever the number of processors: their
// text is the memory the drawing pass adds (a few hundred kilobytes each).
constexpr std::size_t kMaxAhead = 24;

/// The selects of the statements a chunk reads before its drawing holds.
class SelectNoted : public InterpretationHooks {
 public:
  explicit SelectNoted(std::int16_t code) : Code(code) {}
  void SelectAperture(std::int16_t dCode) override { Code = dCode; }
  std::int16_t Code;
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
        rules_(drawing, reading.curX, reading.curY, job.Mode) {}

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
    rules_.Draw(reading_.interpreter.State(), motion, aperture_);
  }
  void FlashRule() override { rules_.Flash(aperture_); }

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
  PrimitiveRules rules_;
  TApertureInForce aperture_;  // before the first select: width 0.1 (output units), round
};

}  // namespace

DrawingChunks::DrawingChunks(Job job, unsigned threads)
    : job_(std::move(job)),
      window_(std::min<std::size_t>(std::size_t{threads} + 2, kMaxAhead)),
      results_(window_),
      room_(window_) {
  const auto drawers = static_cast<unsigned>(std::min<std::size_t>(threads, window_));
  jobs_ = std::make_unique<OrderedJobs>(Count(), drawers, [this](std::size_t k) {
    if (!WaitForRoom(k)) return;
    try {
      Draw(k);
    } catch (const std::bad_alloc&) {
      results_[k % window_] = DrawingChunkResult{};  // not usable: the pass reads the chunk itself
    }
  });
}

DrawingChunks::~DrawingChunks() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
  }
  for (std::condition_variable& room : room_) room.notify_all();
  jobs_.reset();
}

DrawingChunkResult& DrawingChunks::Wait(std::size_t k) {
  jobs_->Wait(k);
  return results_[k % window_];
}

void DrawingChunks::Release(std::size_t k) {
  std::unique_ptr<ChunkDrawing> drawing = std::move(results_[k % window_].Drawing);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    releasedCount_ = k + 1;
    if (drawing != nullptr) spare_.push_back(std::move(drawing));
  }
  room_[(k + window_) % window_].notify_all();
}

std::unique_ptr<ChunkDrawing> DrawingChunks::NewDrawing() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!spare_.empty()) {
      std::unique_ptr<ChunkDrawing> drawing = std::move(spare_.back());
      spare_.pop_back();
      drawing->Clear();
      return drawing;
    }
  }
  return job_.NewDrawing();
}

bool DrawingChunks::WaitForRoom(std::size_t k) {
  std::unique_lock<std::mutex> lock(mutex_);
  room_[k % window_].wait(lock, [&] { return cancelled_ || k < releasedCount_ + window_; });
  return !cancelled_;
}

// As a chunk of the extent pass, the chunk is read twice from its start until the
// guess no longer matters; only from there on is it drawn, and the pass draws the
// statements before that itself.
void DrawingChunks::Draw(std::size_t k) {
  DrawingChunkResult& result = results_[k % window_];
  result = DrawingChunkResult{};
  const DrawingCut& start = job_.Starts[k];
  const std::uint64_t end = k + 1 < job_.Starts.size() ? job_.Starts[k + 1].Offset : job_.DataEnd;
  TStatementRange input(job_.Fd, start.Offset, end);
  TReadingState guess = job_.Guess;
  guess.Pass.MultiQuadrant = start.MultiQuadrant;
  guess.Incremental = start.Incremental;
  ChunkReading reading(guess, job_.Frame, job_.FlashNFly);
  StatementReader reader(input);
  SelectNoted noted(start.DCode);
  if (!SettleChunkStart(input, reader, reading, end, noted)) return;
  result.ExactFrom = input.Position();
  result.StartState = reading.interpreter.Snapshot();
  result.StartCode = noted.Code;

  std::unique_ptr<ChunkDrawing> drawing = NewDrawing();
  ChunkHooks hooks(reading, *drawing, job_);
  hooks.Start(noted.Code);
  if (hooks.Missing) return;
  TGerberStatement stmt;
  while (!input.AtEnd() && input.Position() < end) {
    if (result.Statements % kCancelPollEvery == 0 && cancelled_) return;
    const StatementRead read = reader.Next(stmt);
    if (input.Failed() || read == StatementRead::Unknown) return;
    ++result.Statements;
    if (read == StatementRead::Ended || stmt.M == 2) {  // the drawing pass does not draw M02
      result.StoppedBy = DrawingChunkResult::Stop::Ended;
      break;
    }
    reading.interpreter.Interpret(stmt, hooks);
    if (hooks.Missing || drawing->Refused()) return;
  }
  if (result.StoppedBy == DrawingChunkResult::Stop::Bound && input.AtEnd())
    result.StoppedBy = DrawingChunkResult::Stop::DataEnd;
  result.EndState = reading.interpreter.Snapshot();
  result.EndCode = hooks.Code;
  result.Drawing = std::move(drawing);
  result.Usable = true;
}

}  // namespace kovran
