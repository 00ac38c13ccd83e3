// The extent pass: the used D-codes and the output window, in Gerber units while
// reading and millimetres afterwards. A large file is read in chunks on several threads
// besides the pass's own reading, which takes each chunk's results once it has checked
// them against its own state; they are exactly those of the one reading.
#include <algorithm>
#include <memory>

#include "apertures/aperture_table.h"
#include "files/statement_file.h"
#include "gerber/conversion_driver.h"
#include "gerber/converter.h"
#include "gerber/dcode_table.h"
#include "gerber/drawing_cuts.h"
#include "gerber/extent_chunks.h"
#include "gerber/extent_tally.h"
#include "gerber/gerber_pass.h"
#include "ui/progress_window.h"

namespace kovran {

namespace {

class ExtentReading : public GerberPass {
 public:
  /// Extents, Tables and Aborted are the converter's own, which the pass fills.
  /// Cuts: filled for the drawing passes when the file is read in chunks.
  ExtentReading(TConverter& converter, TOutputWindow& extents, TConversionTables& tables, bool& aborted,
                DrawingCuts& cuts)
      : GerberPass(converter, TFrame{}, converter.Options().FlashNFly),
        extents_(extents),
        tables_(tables),
        aborted_(aborted),
        cuts_(cuts) {}

  void Start() {
    interpreter_.Start(0.0, 0.0);
    tally_.XMin = extents_.XMin;
    tally_.XMax = extents_.XMax;
    tally_.YMin = extents_.YMin;
    tally_.YMax = extents_.YMax;
    empty_ = tally_;
    converter_.Window().Spin(kIndicatorX, kIndicatorY, 1, 0);
  }

  /// The whole file: its lead and then its chunks, or in one go when it is not cut.
  void ReadFile(const ExtentChunking& chunking) {
    const std::vector<std::uint64_t> bounds = converter_.Input->Position() == 0
                                                  ? PlanChunks(converter_.Input->Descriptor(), chunking)
                                                  : std::vector<std::uint64_t>{};
    if (bounds.empty()) {
      Run();
      return;
    }
    cuts_ = DrawingCuts{};
    cuts_.DataEnd = bounds.back();
    cuts_.Threads = chunking.Threads;
    cutBytes_ = std::max<std::uint64_t>(chunking.CutBytes, 1);
    nextCut_ = cutBytes_;
    cutting_ = true;
    if (!Run(bounds.front())) return;
    ChunkReaders chunks({converter_.Input->Descriptor(), bounds, interpreter_.Snapshot(),
                         interpreter_.Frame(), converter_.Options().FlashNFly, empty_, cutBytes_},
                        chunking.Threads);
    for (std::size_t k = 0; k < chunks.Count(); ++k) {
      if (!TakeChunk(chunks.Wait(k), bounds[k + 1])) return;
    }
    Run();  // the end of the data: the empty statement that ends every reading
  }

  /// The window and pad corner into millimetres; a file without a draw or flash gets
  /// zeros, and one without flashes the window's lower left as pad corner.
  void End() {
    TOutputWindow& e = extents_;
    e.XMin = tally_.XMin;
    e.XMax = tally_.XMax;
    e.YMin = tally_.YMin;
    e.YMax = tally_.YMax;
    e.PadMinX = tally_.PadMinX;
    e.PadMinY = tally_.PadMinY;
    if (!tally_.AnyExtent) e.XMin = e.XMax = e.YMin = e.YMax = 0.0;
    if (!tally_.FlashSeen) {
      e.PadMinX = e.XMin;
      e.PadMinY = e.YMin;
    }
    const double mm = converter_.Options().Settings.GerberResolution;
    for (double* value : {&e.XMin, &e.YMin, &e.XMax, &e.YMax, &e.PadMinX, &e.PadMinY}) *value *= mm;
  }

 protected:
  void PollAbort() override { converter_.CheckAbortBase(); }

  // Every statement is interpreted in full, M02 included; it only ends the reading.
  bool Admit(const TGerberStatement& stmt) override {
    AddUsed(stmt.D);
    if (stmt.D > 9) select_ = stmt.D;
    if (stmt.M == 2) Finish();
    return true;
  }

  // Also without coordinates: a D01 alone counts its point.
  // Called for every statement, after the rest of its interpretation: where a cut is
  // due, the state there is the one after the statement.
  void DrawRule(const TMotion& motion) override {
    tally_.Draw(interpreter_.State(), motion, converter_.CurX, converter_.CurY);
    if (cutting_ && converter_.Input->Position() >= nextCut_) {
      cuts_.Cuts.push_back({converter_.Input->Position(), select_, interpreter_.State().MultiQuadrant,
                            converter_.Incremental});
      nextCut_ = NextCutAfter(converter_.Input->Position(), cutBytes_);
    }
  }

  void FlashRule() override { tally_.Flash(converter_.CurX, converter_.CurY); }

 private:
  /// Reads the statements before the chunk's results hold itself, and takes the results
  /// when the state there is the one they assumed; otherwise reads the whole chunk.
  /// Returns whether the reading goes on after the chunk (which ends at End).
  bool TakeChunk(const ChunkResult& chunk, std::uint64_t end) {
    if (!chunk.Usable) return Run(end);
    if (!Run(chunk.ExactFrom)) return false;
    if (interpreter_.Snapshot() != chunk.StartState) return Run(end);

    // The statements as the one reading takes them: indicator and abort test, then the
    // used D-code; only a code met for the first time can change anything.
    std::uint64_t passed = 0;
    for (const auto& [index, code] : chunk.FirstCodes) {
      if (added_.Find(code) != nullptr) continue;
      if (!PassOver(index + 1 - passed)) return false;
      passed = index + 1;
      AddUsed(code);
      if (aborted_) return false;
    }
    if (!PassOver(chunk.Statements - passed)) return false;
    tally_.Merge(chunk.Tally);
    TakeCuts(chunk, end);
    interpreter_.Restore(chunk.EndState);
    if (chunk.StoppedBy != ChunkResult::Stop::Bound) {
      Finish();
      return false;
    }
    converter_.Input->SeekTo(end);
    return !Ended();
  }

  /// The chunk's cuts, their apertures as the pass's own reading has them.
  void TakeCuts(const ChunkResult& chunk, std::uint64_t end) {
    for (DrawingCut cut : chunk.Cuts) {
      if (cut.DCode == kSelectBeforeChunk) cut.DCode = select_;
      cuts_.Cuts.push_back(cut);
    }
    if (chunk.LastSelect != kSelectBeforeChunk) select_ = chunk.LastSelect;
    nextCut_ = NextCutAfter(end, cutBytes_);
  }

  /// The indicator and the abort test of statements a chunk has read; false on an abort.
  bool PassOver(std::uint64_t statements) {
    TConverter& c = converter_;
    c.Window().SpinTimes(kIndicatorX, kIndicatorY, 1, kIndicatorEvery, statements);
    c.CheckAbortBaseTimes(statements);
    return !c.Aborted();
  }

  // A code that AddUsedAperture has once added without an abort stays in UsedApertures,
  // and another call for it would only find it there: the search is made once per code.
  // Codes below 10 (and none, -1) are no apertures; AddUsedAperture passes them over.
  void AddUsed(std::int16_t dCode) {
    if (dCode < 10 || added_.Find(dCode) != nullptr) return;
    AddUsedAperture(dCode, *tables_.UsedApertures, *tables_.Apertures, tables_.AllDefined, aborted_);
    if (aborted_) return;
    added_.Add(dCode, true);
    if (cutting_) cuts_.Codes.push_back(dCode);
  }

  TOutputWindow& extents_;
  TConversionTables& tables_;
  bool& aborted_;

  ExtentTally tally_;
  ExtentTally empty_;       // the tally before the first statement
  DCodeTable<bool> added_;  // codes known to be in UsedApertures

  DrawingCuts& cuts_;
  bool cutting_ = false;  // the file is read in chunks: the cuts are noted
  std::uint64_t cutBytes_ = kDrawingCutBytes;
  std::uint64_t nextCut_ = kDrawingCutBytes;
  std::int16_t select_ = kNoSelect;  // the D-code selected last
};

/// Width 8, one decimal, left-aligned: 12.5 shows as "12.5    ".
void WriteWindowValue(ProgressWindow& window, int x, int y, double value) {
  window.WriteReal(x, y, 1, value, 8, 1, true);
}

void ShowOutputWindow(TConverter& c) {
  ProgressWindow& window = c.Window();
  const TOutputWindow& e = c.Extents();
  window.WriteText(2, 3, 2, "Ausgabe-Fenster (mm)");
  window.WriteText(2, 4, 1, "Xmin =");
  WriteWindowValue(window, 9, 4, e.XMin);
  window.WriteText(20, 4, 1, "Ymin =");
  WriteWindowValue(window, 27, 4, e.YMin);
  window.WriteText(2, 5, 1, "Xmax =");
  WriteWindowValue(window, 9, 5, e.XMax);
  window.WriteText(20, 5, 1, "Ymax =");
  WriteWindowValue(window, 27, 5, e.YMax);
}

}  // namespace

void ConversionDriver::ExtentPass() { ExtentPass(ExtentChunking{}); }

void ConversionDriver::ExtentPass(const ExtentChunking& chunking) {
  TConverter& c = conversion_;
  TConversionTables& tables = c.tables_;
  if (tables.Apertures == nullptr) tables.Apertures = std::make_unique<TApertureTable>();
  if (tables.UsedApertures == nullptr) tables.UsedApertures = std::make_unique<TApertureTable>();
  if (c.ExtendedGerber()) {
    ExtendedExtentPass(chunking);
  } else {
    ExtentReading reading(c, c.extents_, tables, c.aborted_, cuts_);
    reading.Start();
    reading.ReadFile(chunking);
    reading.End();
  }
  if (!c.aborted_) ShowOutputWindow(c);
}

}  // namespace kovran
