// The drawing pass: the file read again from its start, every statement turned into
// output by the writer's drawing rules, in output units. A large file whose writer
// draws chunks on other threads is drawn so between the cuts the extent pass noted:
// the pass takes each chunk's bytes once it has checked the state the chunk assumed
// against its own, and draws every statement itself where they differ.
#include "gerber/drawing_pass.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "files/statement_file.h"
#include "gerber/conversion_driver.h"
#include "gerber/dcode_table.h"
#include "gerber/drawing_chunks.h"
#include "gerber/extent_chunks.h"
#include "gerber/gerber_pass.h"
#include "ui/progress_window.h"

namespace kovran {

namespace {

// Chunks in a row that the pass had to draw itself, after which it draws the rest of
// the file alone: on such a file the chunks' threads only take processors from it.
constexpr int kMissesBeforeGivingUp = 16;

class DrawingReading : public GerberPass {
 public:
  DrawingReading(TConverter& converter, std::uint8_t mode, DrawingRules& rules)
      : GerberPass(converter,
                   TFrame{converter.Scale().CoordScale, converter.Scale().OffsetX, converter.Scale().OffsetY},
                   converter.Options().FlashNFly),
        mode_(mode),
        rules_(rules) {}

  void Start() {
    TConverter& c = converter_;
    interpreter_.Start(c.Scale().OffsetX, c.Scale().OffsetY);
    RewindForDrawing(c);
  }

  /// The whole file: its lead and then the chunks between Cuts when there are any and
  /// the writer draws chunks, otherwise in one go.
  void ReadFile(const DrawingCuts* cuts) {
    TConverter& c = converter_;
    if (cuts == nullptr || cuts->Cuts.empty() || c.ExtendedGerber() || c.Aborted() ||
        c.Input->Position() != 0) {
      Run();
      return;
    }
    // The chunks start at the cuts before the end of the data, which are used where
    // they lie: a large file has tens of thousands.
    const std::vector<DrawingCut>& all = cuts->Cuts;
    const std::span<const DrawingCut> starts(
        all.begin(), std::find_if(all.begin(), all.end(),
                                  [&](const DrawingCut& cut) { return cut.Offset >= cuts->DataEnd; }));
    const auto chunkEnd = [&](std::size_t k) {
      return k + 1 < starts.size() ? starts[k + 1].Offset : cuts->DataEnd;
    };
    // A chunk that starts in incremental coordinates finds no state its start no longer
    // changes until it meets absolute ones: when no chunk does, none is drawn.
    const bool absolute =
        std::any_of(starts.begin(), starts.end(), [](const DrawingCut& cut) { return !cut.Incremental; });
    const std::unique_ptr<ChunkDrawing> probe = absolute ? c.NewChunkDrawing() : nullptr;
    if (probe == nullptr) {
      Run();
      return;
    }
    if (!Run(starts.front().Offset)) return;
    LookUp(cuts->Codes);
    {
      DrawingChunks chunks(
          {c.Input->Descriptor(), starts, cuts->DataEnd, interpreter_.Snapshot(), interpreter_.Frame(),
           c.Options().FlashNFly, mode_, &apertures_, [&c] { return c.NewChunkDrawing(); }},
          ChunkThreads(cuts->Threads));
      int misses = 0;
      for (std::size_t k = 0; k < chunks.Count() && misses < kMissesBeforeGivingUp; ++k) {
        bool taken = false;
        const bool goesOn = TakeChunk(chunks.Wait(k), chunkEnd(k), taken);
        chunks.Release(k);
        if (!goesOn) return;
        misses = taken ? 0 : misses + 1;
      }
    }       // the chunks not taken are cancelled
    Run();  // the rest, or only the end of the data: the empty statement that ends every reading
  }

 protected:
  void PollAbort() override { converter_.CheckAbort(); }

  // The program-end statement is not drawn at all.
  bool Admit(const TGerberStatement& stmt) override {
    if (stmt.M != 2) return true;
    Finish();
    return false;
  }

  // UsedApertures does not change while the file is drawn.
  void SelectAperture(std::int16_t dCode) override {
    code_ = dCode;
    aperture_ = selects_.Select(dCode);
    if (mode_ != kDrawFlashesOnly) converter_.SetSquareAperture(converter_.SquareAperture());
  }

  void SelectTraceLayer() override { converter_.SelectLayer(false); }
  void SelectPadLayer() override { converter_.SelectLayer(true); }
  void DrawRule(const TMotion& motion) override { rules_.Draw(interpreter_.State(), motion, aperture_); }
  void FlashRule() override { rules_.Flash(aperture_); }

 private:
  /// The chunks' table: every code the file selects, looked up as a select here does;
  /// the aperture in force here is left as it was.
  void LookUp(const std::vector<std::int16_t>& codes) {
    for (const std::int16_t code : codes) apertures_.Add(code, converter_.SelectApertureInForce(code));
    if (code_ == kNoSelect) {
      converter_.ResetApertureInForce();
    } else {
      converter_.UseApertureInForce(aperture_);
    }
  }

  /// Draws the statements before the chunk's drawing holds itself, and takes the
  /// drawing (Taken) when the state there is the one it assumed and the writer's own
  /// state fits it; otherwise draws the whole chunk (which ends at End). Returns
  /// whether the reading goes on after the chunk.
  bool TakeChunk(const DrawingChunkResult& chunk, std::uint64_t end, bool& taken) {
    TConverter& c = converter_;
    if (!chunk.Usable) return Run(end);
    if (!Run(chunk.ExactFrom)) return false;
    if (c.Input->Position() != chunk.ExactFrom || interpreter_.Snapshot() != chunk.StartState ||
        code_ != chunk.StartCode || !c.ChunkFits(*chunk.Drawing))
      return Run(end);

    // The chunk's statements as the one reading takes them: indicator and abort test
    // first; an abort leaves the output as it was before the chunk.
    c.Window().SpinTimes(kIndicatorX, kIndicatorY, 1, kIndicatorEvery, chunk.Statements);
    c.CheckAbortTimes(chunk.Statements);
    if (c.Aborted()) return false;
    c.WriteChunk(*chunk.Drawing);
    taken = true;
    interpreter_.Restore(chunk.EndState);
    if (chunk.EndCode != code_) {
      code_ = chunk.EndCode;
      aperture_ = *apertures_.Find(code_);
      c.UseApertureInForce(aperture_);
    }
    if (chunk.StoppedBy != DrawingChunkResult::Stop::Bound) {
      Finish();
      return false;
    }
    c.Input->SeekTo(chunk.End);
    return !Ended();
  }

  std::uint8_t mode_;
  DrawingRules& rules_;
  TApertureInForce aperture_;               // before the first select: width 0.1 (output units), round
  std::int16_t code_ = kNoSelect;           // the D-code of aperture_
  ApertureSelects selects_{converter_};     // this pass's lookups in UsedApertures
  DCodeTable<TApertureInForce> apertures_;  // the chunks' lookups, unchanged while they run
};

}  // namespace

// A statement without coordinates and without arcs draws nothing.
void PrimitiveRules::Draw(const TPassState& state, const TMotion& motion, const TApertureInForce& aperture) {
  if (!state.DrawMode || (!motion.Moved && motion.ArcCount == 0) || mode_ == kDrawFlashesOnly) return;
  if (motion.ArcCount == 0) {
    writer_.DrawLine(state.PrevX, state.PrevY, curX_, curY_, aperture.Width);
    return;
  }
  for (int n = 0; n < motion.ArcCount; ++n) {
    const TArc& arc = motion.Arcs[n];
    writer_.DrawArc(arc.CX, arc.CY, arc.RX, arc.StartAngle, arc.EndAngle, aperture.Width);
  }
}

void PrimitiveRules::Flash(const TApertureInForce& aperture) {
  if (mode_ == kDrawLinesOnly) return;
  writer_.FlashShape(aperture.Shape, curX_, curY_, aperture.Width, aperture.Height);
}

void RewindForDrawing(TConverter& c) {
  c.SelectLayer(false);
  c.Input->Rewind();
  if (c.Input->Failed()) c.Abort();
  c.Window().Spin(kIndicatorX, kIndicatorY, 1, 0);
  c.ResetApertureInForce();
  c.SetSquareAperture(false);
}

void ConversionDriver::DrawingPass(std::uint8_t mode, DrawingRules& rules) { Draw(mode, rules, &cuts_); }

void ConversionDriver::PagePasses() {
  if (conversion_.Options().PadHoles() && !conversion_.ExtendedGerber()) {
    DrawingPass(kDrawLinesOnly);
    DrawingPass(kDrawFlashesOnly);
  } else {
    DrawingPass(kDrawEverything);
  }
}

void ConversionDriver::DrawingPass(std::uint8_t mode) {
  PrimitiveRules rules(conversion_, conversion_.CurX, conversion_.CurY, mode);
  Draw(mode, rules, &cuts_);
}

void ConversionDriver::Draw(std::uint8_t mode, DrawingRules& rules, const DrawingCuts* cuts) {
  TConverter& c = conversion_;
  if (c.Aborted()) return;
  std::optional<DrawingReading> reading;
  if (!c.ExtendedGerber()) reading.emplace(c, mode, rules);
  c.BeginPass();
  if (reading) {
    reading->Start();
    reading->ReadFile(cuts);
  } else {
    ExtendedDrawingPass(mode, rules);
  }
  c.EndPass();
}

}  // namespace kovran
