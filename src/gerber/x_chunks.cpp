#include "gerber/x_chunks.h"

#include <algorithm>
#include <bitset>
#include <optional>

#include "files/statement_range.h"
#include "gerber/chunk_jobs.h"
#include "gerber/chunk_window.h"
#include "gerber/drawing_cuts.h"
#include "gerber/drawing_pass.h"
#include "gerber/extent_chunks.h"

namespace kovran {

namespace {

// Statements between two looks at the cancel flag.
constexpr std::uint64_t kCancelPollEvery = 4096;
// The text before a chunk read to find the graphics state at its start: the point, the
// modes and the aperture are set again every few statements in the files CAD programs
// write.
constexpr std::uint64_t kLookBack = 256 * 1024;

/// The extent pass's sink on a chunk: nothing before Start (the text before the chunk),
/// then the chunk's area, selects and ticks.
class ChunkExtentSink : public ExtendedSink {
 public:
  ChunkExtentSink(XExtentChunk& result, const std::atomic<bool>& cancelled)
      : result_(result), cancelled_(cancelled) {}

  void Start() { active_ = true; }

  bool Tick() override {
    if (!active_) return true;
    return result_.Ticks++ % kCancelPollEvery != 0 || !cancelled_;
  }
  void Select(std::int16_t code, const XAperture& /*aperture*/) override {
    const auto at = static_cast<std::size_t>(code);
    if (!active_ || met_[at]) return;
    met_[at] = true;
    result_.FirstCodes.emplace_back(result_.Ticks - 1, code);
  }
  void Polarity(bool /*clear*/) override {}
  void Move(TVec /*p*/) override {}
  void Line(TVec a, TVec b, const XAperture& aperture) override {
    if (active_) result_.Area.Line(a, b, aperture);
  }
  void Arc(TVec c, double radius, double start, double end, const XAperture& aperture) override {
    if (active_) result_.Area.Arc(c, radius, start, end, aperture);
  }
  void Flash(TVec p, const XAperture& aperture) override {
    if (active_) result_.Area.Flash(p, aperture);
  }
  void Region(const Outline& contour) override {
    if (active_) result_.Area.Region(contour);
  }

 private:
  XExtentChunk& result_;
  const std::atomic<bool>& cancelled_;
  bool active_ = false;
  std::bitset<32768> met_;
};

/// The drawing pass's sink on a chunk: the apertures from the pass's table, into the
/// chunk's drawing.
class ChunkDrawingSink : public DrawingSink {
 public:
  ChunkDrawingSink(Target target, std::uint8_t mode, OutputFrame frame, ChunkDrawing& drawing,
                   const DCodeTable<TApertureInForce>& apertures, XDrawingChunk& result,
                   const std::atomic<bool>& cancelled)
      : DrawingSink(target, mode, frame),
        drawing_(drawing),
        apertures_(apertures),
        result_(result),
        cancelled_(cancelled) {}

  bool Tick() override { return result_.Ticks++ % kCancelPollEvery != 0 || !cancelled_; }

  bool Missing = false;  // a code the pass's table does not hold

 protected:
  TApertureInForce Look(std::int16_t code) override {
    const TApertureInForce* found = apertures_.Find(code);
    if (found == nullptr) {
      Missing = true;
      return {};
    }
    drawing_.UseAperture(*found);
    return *found;
  }

 private:
  ChunkDrawing& drawing_;
  const DCodeTable<TApertureInForce>& apertures_;
  XDrawingChunk& result_;
  const std::atomic<bool>& cancelled_;
};

}  // namespace

XExtentChunks::XExtentChunks(Job job, unsigned threads)
    : job_(std::move(job)),
      chunks_(std::make_unique<ChunkJobs<XExtentChunk>>(
          job_.Bounds.size() < 2 ? 0 : job_.Bounds.size() - 1, ChunkThreads(threads),
          [this](std::size_t k, XExtentChunk& result, const std::atomic<bool>& cancelled) {
            Read(k, result, cancelled);
          })) {}

XExtentChunks::~XExtentChunks() = default;

std::size_t XExtentChunks::Count() const { return chunks_->Count(); }

const XExtentChunk& XExtentChunks::Wait(std::size_t k) { return chunks_->Wait(k); }

// The text before the chunk is read from the guess, so that the graphics state at the
// chunk's start is the one that text sets; a statement the guess cannot read (a region's
// end, the rest of a block cut in two) starts that reading again after it. The chunk's
// results hold from the first boundary at or after its start where the reading stands
// Between, up to the first such boundary at or after its end.
void XExtentChunks::Read(std::size_t k, XExtentChunk& result, const std::atomic<bool>& cancelled) {
  const std::uint64_t begin = job_.Bounds[k];
  const std::uint64_t end = job_.Bounds[k + 1];
  const std::uint64_t from = std::max(job_.Bounds.front(), begin - std::min(begin, kLookBack));
  TStatementRange input(job_.Fd, from, job_.Bounds.back());
  XBytesOf<TStatementRange> bytes(input);
  ChunkExtentSink sink(result, cancelled);
  std::optional<ExtendedReader> reader;
  const auto readFromGuess = [&] {
    reader.emplace(bytes, sink, job_.Definitions);
    reader->Restore(job_.Guess);
  };
  readFromGuess();
  using Step = ExtendedReader::Step;
  while (input.Position() < begin || !reader->Between()) {
    if (input.Position() >= end || cancelled) return;
    const Step step = reader->Next();
    if (input.Failed() || step == Step::Ended) return;
    if (step == Step::Failed) readFromGuess();
  }
  result.ExactFrom = input.Position();
  result.StartState = reader->Snapshot();
  sink.Start();
  std::uint64_t nextCut = NextCutAfter(result.ExactFrom, job_.CutBytes);
  while (input.Position() < end || !reader->Between()) {
    const Step step = reader->Next();
    if (input.Failed() || step == Step::Failed || cancelled) return;
    if (step == Step::Ended) {
      result.Ended = true;
      break;
    }
    if (input.Position() >= nextCut && reader->Between()) {
      result.Cuts.push_back(
          {input.Position(), reader->Snapshot(), result.Area.Layer, result.Area.Composites.size()});
      nextCut = NextCutAfter(input.Position(), job_.CutBytes);
    }
  }
  result.End = input.Position();
  result.EndState = reader->Snapshot();
  result.Usable = true;
}

XDrawingChunks::XDrawingChunks(Job job, unsigned threads)
    : job_(std::move(job)),
      chunks_(std::make_unique<ChunkWindow<XDrawingChunk>>(
          Count(), threads, job_.NewDrawing,
          [this](std::size_t k, XDrawingChunk& result, const std::atomic<bool>& cancelled) {
            Draw(k, result, cancelled);
          })) {}

XDrawingChunks::~XDrawingChunks() = default;

XDrawingChunk& XDrawingChunks::Wait(std::size_t k) { return chunks_->Wait(k); }

void XDrawingChunks::Release(std::size_t k) { chunks_->Release(k); }

// From the cut's exact state (the extent pass's) with the file's definitions, to the
// next cut, where the reading stands Between again.
void XDrawingChunks::Draw(std::size_t k, XDrawingChunk& result, const std::atomic<bool>& cancelled) {
  const XCut& start = job_.Starts[k];
  const std::uint64_t end = k + 1 < Count() ? job_.Starts[k + 1].Offset : job_.DataEnd;
  const ExtendedCuts& cuts = *job_.Cuts;
  if (start.State.Definitions != cuts.Definitions.Definitions()) return;
  ChunkDrawing& drawing = *result.Drawing;
  TStatementRange input(job_.Fd, start.Offset, job_.DataEnd);
  XBytesOf<TStatementRange> bytes(input);
  // The current point before the chunk's first object only ends tracks, which no
  // writer that draws extended chunks joins: the cut's point serves.
  double curX = job_.Frame.X(start.State.Graphics.Point.X);
  double curY = job_.Frame.Y(start.State.Graphics.Point.Y);
  const std::unique_ptr<DrawingRules> rules = drawing.NewRules(curX, curY, job_.Mode);
  ChunkDrawingSink sink({drawing, curX, curY, *rules}, job_.Mode, job_.Frame, drawing, *job_.Apertures,
                        result, cancelled);
  ExtendedReader reader(bytes, sink, cuts.Definitions);
  reader.Restore(start.State);
  drawing.BeginExtended(start.State.Graphics.Clear,
                        std::span<const std::int16_t>(cuts.Composites).first(start.Composites));
  sink.Resume(start.State.Graphics.ApertureCode, start.Layer == XLayer::Pad);
  if (sink.Missing) return;
  using Step = ExtendedReader::Step;
  while (input.Position() < end || !reader.Between()) {
    const Step step = reader.Next();
    if (input.Failed() || step == Step::Failed || cancelled || sink.Missing || drawing.Refused()) return;
    if (step == Step::Ended) {
      result.Ended = true;
      break;
    }
  }
  result.End = input.Position();
  result.EndState = reader.Snapshot();
  result.EndPadLayer = sink.PadLayer();
  result.EndX = curX;
  result.EndY = curY;
  result.Usable = true;
}

}  // namespace kovran
