// The two passes over an extended Gerber file: the extent pass (the used apertures, the
// window and the pad corner in millimetres, aperture sizes included) and the drawing
// pass, which hands every object to the writer in output units. A file of 2 MB and more
// is read in chunks on other threads beside the pass's own reading, which takes a
// chunk's results only where its own state is the one the chunk started from.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "apertures/aperture_table.h"
#include "files/statement_file.h"
#include "gerber/conversion_driver.h"
#include "gerber/converter.h"
#include "gerber/dcode_table.h"
#include "gerber/drawing_pass.h"
#include "gerber/extent_chunks.h"
#include "gerber/gerber_pass.h"
#include "gerber/x_chunks.h"
#include "gerber/x_reader.h"
#include "gerber/x_sinks.h"
#include "ui/progress_window.h"
#include "ui/user_interface.h"

namespace kovran {

namespace {

// Chunks in a row that the drawing pass had to draw itself, after which it draws the
// rest of the file alone.
constexpr int kMissesBeforeGivingUp = 16;

/// The pass's own reading of the converter's file, which may go on from where a chunk
/// ended. A statement that cannot be read is shown and ends the conversion.
class PassReading {
 public:
  PassReading(TConverter& c, ExtendedSink& sink) : c_(c), bytes_(*c.Input), reader_(bytes_, sink) {}
  virtual ~PassReading() = default;
  PassReading(const PassReading&) = delete;
  PassReading& operator=(const PassReading&) = delete;

  /// Reads statements while Goes says so; false when the reading ended (the program's
  /// or the data's end, an abort, a statement that cannot be read).
  template <class Goes>
  bool ReadWhile(Goes goes) {
    while (step_ == Step::Going && goes()) {
      step_ = reader_.Next();
      if (step_ == Step::Going) AfterStatement();
    }
    if (step_ == Step::Failed && !c_.Aborted()) {
      ErrorBox(reader_.Message());
      c_.Abort();
      step_ = Step::Ended;
    }
    return step_ == Step::Going;
  }
  /// The statements that start before Offset.
  bool ReadBefore(std::uint64_t offset) {
    return ReadWhile([&] { return c_.Input->Position() < offset; });
  }
  void ReadAll() { ReadBefore(UINT64_MAX); }

  /// The reading stands at Offset in State, as a chunk's start assumed.
  bool At(std::uint64_t offset, const XReadingState& state) const {
    return c_.Input->Position() == offset && reader_.Between() && reader_.Snapshot() == state;
  }
  /// Goes on after a chunk taken: at End in State, or ended.
  void GoOn(std::uint64_t end, const XReadingState& state, bool ended) {
    if (ended) {
      step_ = Step::Ended;
      return;
    }
    c_.Input->SeekTo(end);
    reader_.Restore(state);
  }

  ExtendedReader& Reader() { return reader_; }

 protected:
  virtual void AfterStatement() {}

 private:
  using Step = ExtendedReader::Step;
  TConverter& c_;
  XBytesOf<TStatementFile> bytes_;
  ExtendedReader reader_;
  Step step_ = Step::Going;
};

/// The indicator and the abort test of Ticks statements a chunk read; false on an abort.
bool PassOver(TConverter& c, std::uint64_t ticks, bool drawing) {
  c.Window().SpinTimes(kIndicatorX, kIndicatorY, 1, kIndicatorEvery, ticks);
  if (drawing) {
    c.CheckAbortTimes(ticks);
  } else {
    c.CheckAbortBaseTimes(ticks);
  }
  return !c.Aborted();
}

class ExtentSink : public ExtendedSink {
 public:
  ExtentSink(TConverter& c, TConversionTables& tables, bool& aborted)
      : c_(c), tables_(tables), aborted_(aborted) {}

  bool Tick() override {
    c_.Window().Spin(kIndicatorX, kIndicatorY, 1, kIndicatorEvery);
    c_.CheckAbortBase();
    return !c_.Aborted();
  }

  // The file's own record: no table is asked, and every code it selects is defined.
  void Select(std::int16_t code, const XAperture& aperture) override {
    if (Added(code)) return;
    PutAperture(*tables_.UsedApertures, aperture.Record, aborted_);
    if (aborted_) return;
    added_.Add(code, true);
    Codes.push_back(code);
    if (aperture.Composite) tables_.Fixed.Texts[code] = aperture.ListText;
  }
  bool Added(std::int16_t code) const { return added_.Find(code) != nullptr; }

  void Polarity(bool /*clear*/) override {}
  void Move(TVec /*p*/) override {}
  void Line(TVec a, TVec b, const XAperture& aperture) override { Area.Line(a, b, aperture); }
  void Arc(TVec c, double radius, double start, double end, const XAperture& aperture) override {
    Area.Arc(c, radius, start, end, aperture);
  }
  void Flash(TVec p, const XAperture& aperture) override { Area.Flash(p, aperture); }
  void Region(const Outline& contour) override { Area.Region(contour); }

  ExtentArea Area;
  std::vector<std::int16_t> Codes;  // the used list's, in order

 private:
  TConverter& c_;
  TConversionTables& tables_;
  bool& aborted_;
  DCodeTable<bool> added_;
};

/// The extent pass's own reading; with Cuts, it notes them about every CutBytes.
class ExtentReading : public PassReading {
 public:
  ExtentReading(TConverter& c, ExtentSink& sink, ExtendedCuts* cuts, std::uint64_t cutBytes)
      : PassReading(c, sink), c_(c), sink_(sink), cuts_(cuts), cutBytes_(cutBytes), nextCut_(cutBytes) {}

  /// Takes the chunk's results when the reading stands where and as the chunk started;
  /// false when the reading ends there.
  bool TakeChunk(const XExtentChunk& chunk) {
    if (!chunk.Usable) return true;
    if (!ReadBefore(chunk.ExactFrom)) return false;
    if (!At(chunk.ExactFrom, chunk.StartState)) return true;
    // The statements as the one reading takes them: indicator and abort test, then the
    // used D-code; only a code met for the first time can change anything.
    std::uint64_t passed = 0;
    for (const auto& [tick, code] : chunk.FirstCodes) {
      if (sink_.Added(code)) continue;
      if (!PassOver(c_, tick + 1 - passed, false)) return false;
      passed = tick + 1;
      sink_.Select(code, *Reader().Apertures().Find(code));
      if (c_.Aborted()) return false;
    }
    if (!PassOver(c_, chunk.Ticks - passed, false)) return false;
    TakeArea(chunk);
    GoOn(chunk.End, chunk.EndState, chunk.Ended);
    nextCut_ = NextCutAfter(chunk.End, cutBytes_);
    return !chunk.Ended;
  }

 protected:
  void AfterStatement() override {
    const std::uint64_t at = c_.Input->Position();
    if (cuts_ == nullptr || at < nextCut_ || !Reader().Between()) return;
    cuts_->Cuts.push_back({at, Reader().Snapshot(), sink_.Area.Layer, sink_.Area.Composites.size()});
    nextCut_ = NextCutAfter(at, cutBytes_);
  }

 private:
  // The chunk's area and cuts after the pass's own: a cut's layer and composites count
  // as the pass's reading had them there.
  void TakeArea(const XExtentChunk& chunk) {
    ExtentArea& area = sink_.Area;
    const std::size_t before = area.Composites.size();
    const XLayer layerBefore = area.Layer;
    std::vector<std::size_t> newBefore{0};  // of the chunk's first flashes, those new here
    for (const std::int16_t code : chunk.Area.Composites)
      newBefore.push_back(newBefore.back() + (area.NoteComposite(code) ? 1 : 0));
    for (XCut cut : chunk.Cuts) {
      if (cut.Layer == XLayer::Unknown) cut.Layer = layerBefore;
      cut.Composites = before + newBefore[cut.Composites];
      cuts_->Cuts.push_back(cut);
    }
    area.Window.Add(chunk.Area.Window);
    area.Pads.Add(chunk.Area.Pads);
    if (chunk.Area.Layer != XLayer::Unknown) area.Layer = chunk.Area.Layer;
  }

  TConverter& c_;
  ExtentSink& sink_;
  ExtendedCuts* cuts_;
  std::uint64_t cutBytes_;
  std::uint64_t nextCut_;
};

/// The drawing pass's sink on its own reading: the used list's records with the user's
/// edits, into the converter.
class PassDrawingSink : public DrawingSink {
 public:
  PassDrawingSink(TConverter& c, std::uint8_t mode, DrawingRules& rules, OutputFrame frame)
      : DrawingSink({c, c.CurX, c.CurY, rules}, mode, frame), c_(c) {}

  bool Tick() override {
    c_.Window().Spin(kIndicatorX, kIndicatorY, 1, kIndicatorEvery);
    c_.CheckAbort();
    return !c_.Aborted();
  }

  /// The chunks' table: every code the file selects, looked up as a select here does;
  /// the aperture in force is left as it was.
  DCodeTable<TApertureInForce> LookUp(const std::vector<std::int16_t>& codes, std::int16_t inForce) {
    DCodeTable<TApertureInForce> table;
    for (const std::int16_t code : codes) table.Add(code, selects_.Select(code));
    if (inForce == 0) {
      c_.ResetApertureInForce();
    } else {
      selects_.Select(inForce);
    }
    return table;
  }

 protected:
  TApertureInForce Look(std::int16_t code) override { return selects_.Select(code); }

 private:
  TConverter& c_;
  ApertureSelects selects_{c_};
};

/// The drawing pass's own reading, taking the chunks drawn from the cuts.
class DrawingReading : public PassReading {
 public:
  DrawingReading(TConverter& c, PassDrawingSink& sink) : PassReading(c, sink), c_(c), sink_(sink) {}

  /// Writes the chunk's drawing (Taken) when the reading stands where and as the chunk
  /// started and the writer's own state fits it; false when the reading ends there.
  bool TakeChunk(const XCut& start, const XDrawingChunk& chunk, bool& taken) {
    if (!chunk.Usable) return true;
    if (!ReadBefore(start.Offset)) return false;
    if (!At(start.Offset, start.State) || sink_.PadLayer() != (start.Layer == XLayer::Pad) ||
        !c_.ChunkFits(*chunk.Drawing))
      return true;
    // An abort leaves the output as it was before the chunk.
    if (!PassOver(c_, chunk.Ticks, true)) return false;
    c_.WriteChunk(*chunk.Drawing);
    taken = true;
    GoOn(chunk.End, chunk.EndState, chunk.Ended);
    sink_.Resume(chunk.EndState.Graphics.ApertureCode, chunk.EndPadLayer);
    c_.CurX = chunk.EndX;
    c_.CurY = chunk.EndY;
    return !chunk.Ended;
  }

 private:
  TConverter& c_;
  PassDrawingSink& sink_;
};

}  // namespace

void ConversionDriver::ExtendedExtentPass(const ExtentChunking& chunking) {
  TConverter& c = conversion_;
  c.Window().Spin(kIndicatorX, kIndicatorY, 1, 0);
  c.Incremental = false;
  c.CurX = c.CurY = 0.0;
  extendedCuts_.reset();
  const std::vector<std::uint64_t> bounds =
      c.Input->Position() == 0 ? PlanChunks(c.Input->Descriptor(), chunking) : std::vector<std::uint64_t>{};
  auto cuts = bounds.empty() ? nullptr : std::make_shared<ExtendedCuts>();
  ExtentSink sink(c, c.tables_, c.aborted_);
  ExtentReading reading(c, sink, cuts.get(), std::max<std::uint64_t>(chunking.CutBytes, 1));
  if (cuts == nullptr) {
    reading.ReadAll();
  } else if (reading.ReadBefore(bounds.front()) &&
             // CAD programs define every aperture and macro before the first object, and
             // a chunk takes the definitions the pass has when the chunks start.
             reading.ReadWhile([&] { return sink.Area.Layer == XLayer::Unknown; })) {
    XExtentChunks chunks({c.Input->Descriptor(), bounds, reading.Reader().Snapshot(),
                          reading.Reader().Apertures(), std::max<std::uint64_t>(chunking.CutBytes, 1)},
                         chunking.Threads);
    bool goesOn = true;
    for (std::size_t k = 0; k < chunks.Count() && goesOn; ++k) goesOn = reading.TakeChunk(chunks.Wait(k));
    if (goesOn) reading.ReadAll();
  }
  if (cuts != nullptr && !c.aborted_) {
    cuts->DataEnd = bounds.back();
    cuts->Definitions = reading.Reader().Apertures();
    cuts->Composites = sink.Area.Composites;
    cuts->Codes = sink.Codes;
    cuts->Threads = chunking.Threads;
    extendedCuts_ = std::move(cuts);
  }
  // A file without objects gets zeros, one without flashes the window's lower left.
  TOutputWindow& e = c.extents_;
  const XBox& w = sink.Area.Window;
  e = TOutputWindow{};
  if (w.Empty()) {
    e.XMin = e.XMax = e.YMin = e.YMax = 0.0;
  } else {
    e.XMin = w.XMin;
    e.XMax = w.XMax;
    e.YMin = w.YMin;
    e.YMax = w.YMax;
  }
  e.PadMinX = sink.Area.Pads.Empty() ? e.XMin : sink.Area.Pads.XMin;
  e.PadMinY = sink.Area.Pads.Empty() ? e.YMin : sink.Area.Pads.YMin;
}

void ConversionDriver::ExtendedDrawingPass(std::uint8_t mode, DrawingRules& rules) {
  TConverter& c = conversion_;
  const TOutputScale& scale = c.Scale();
  const OutputFrame frame{scale.CoordScale / c.Options().Settings.GerberResolution, scale.OffsetX,
                          scale.OffsetY, scale.SizeScale};
  PassDrawingSink sink(c, mode, rules, frame);
  c.Incremental = false;
  c.CurX = scale.OffsetX;
  c.CurY = scale.OffsetY;
  RewindForDrawing(c);
  c.SetPolarity(false);
  if (c.Aborted()) return;
  DrawingReading reading(c, sink);
  const ExtendedCuts* cuts = extendedCuts_.get();
  // The chunks start at the cuts before the end of the data.
  const std::span<const XCut> starts =
      cuts == nullptr
          ? std::span<const XCut>()
          : std::span<const XCut>(cuts->Cuts.begin(),
                                  std::find_if(cuts->Cuts.begin(), cuts->Cuts.end(),
                                               [&](const XCut& cut) { return cut.Offset >= cuts->DataEnd; }));
  const std::unique_ptr<ChunkDrawing> probe = starts.empty() ? nullptr : c.NewChunkDrawing();
  if (probe == nullptr || !reading.ReadBefore(starts.front().Offset)) {
    reading.ReadAll();
    return;
  }
  const DCodeTable<TApertureInForce> apertures =
      sink.LookUp(cuts->Codes, reading.Reader().Snapshot().Graphics.ApertureCode);
  {
    XDrawingChunks chunks({c.Input->Descriptor(), starts, cuts->DataEnd, cuts, frame, mode, &apertures,
                           [&c] { return c.NewChunkDrawing(); }},
                          ChunkThreads(cuts->Threads));
    int misses = 0;
    for (std::size_t k = 0; k < chunks.Count() && misses < kMissesBeforeGivingUp; ++k) {
      bool taken = false;
      const bool goesOn = reading.TakeChunk(starts[k], chunks.Wait(k), taken);
      chunks.Release(k);
      if (!goesOn) return;
      misses = taken ? 0 : misses + 1;
    }
  }  // the chunks not taken are cancelled
  reading.ReadAll();
}

}  // namespace kovran
