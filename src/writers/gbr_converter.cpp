#include "writers/gbr_converter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "apertures/aperture.h"
#include "apertures/aperture_table.h"
#include "files/text_file.h"
#include "gerber/conversion_driver.h"
#include "platform/os/dos_files.h"
#include "ui/progress_window.h"
#include "ui/user_interface.h"
#include "writers/gbr_chunk_drawing.h"
#include "writers/gbr_stream.h"
#include "writers/ps_page.h"

namespace kovran {

namespace {

constexpr std::string_view kAborted = "Konversion abgebrochen !";
constexpr std::string_view kDone = "Konversion beendet.";
constexpr std::string_view kTooLarge = "Koordinaten zu groß für das Gerber-X-Format !";

/// A comment's text may hold neither "*" nor "%", which end statements and blocks.
std::string CommentText(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c == '*' || c == '%' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  return result;
}

std::string NameAndExt(std::string_view path) {
  const SplitName split = FSplit(path);
  return split.Name + split.Ext;
}

}  // namespace

TGbrConverter::TGbrConverter(std::string_view title, std::string_view gerberName, ConversionOptions options)
    : TConverter(title, gerberName, std::move(options)),
      format_(ChooseGbrFormat(options_.Settings.GerberResolution)),
      apertures_(format_) {
  scale_.CoordScale = format_.StepsPerGerberUnit;
  scale_.SizeScale = format_.StepsPerMm;
  scale_.OffsetX = scale_.OffsetY = 0.0;
  placement_.Mirrored = (options_.Settings.PsOptions & 2) != 0;
  placement_.Inverse = (options_.Settings.PsOptions & 1) != 0;
  placement_.PageUnits = kMmToDrawingUnits * options_.Settings.PsScale / format_.StepsPerMm;
  placement_.HoleUnits = static_cast<int>(std::round(options_.Settings.PsInnerDiameter * kMmToDrawingUnits));
}

TGbrConverter::~TGbrConverter() = default;

void TGbrConverter::ConvertSteps(ConversionDriver& driver) {
  driver.RunConversion();
  if (aborted_) return;
  const std::string name = ChooseOutputName(kGbrExt);
  if (!name.empty()) Output = NewReplacingOutput(name);
  aborted_ = aborted_ || Output == nullptr || Output->Failed();
  if (!aborted_) {
    Window().WriteText(2, 2, 1,
                       "Konversion der Gerber-Datei: " + NameAndExt(FExpand(FileName())) + "        ");
    Window().WriteText(2, 6, 1, "Ausgabe-Dateiformat : Gerber-X (RS-274-X)");
    stream_ = std::make_unique<GbrStream>(*Output, format_.MaxSteps());
    onUse_ = std::make_unique<DefinedOnUse>(apertures_, *stream_);
    WriteHeader();
    driver.PagePasses();
    if (!aborted_) stream_->Line("M02*");
    drawing_.reset();
    onUse_.reset();
    stream_.reset();  // everything written
    Output->ReportFailure();
    // Only a whole file replaces the old one.
    if (aborted_) {
      Output->Close();
    } else {
      Output->Commit();
    }
    aborted_ = aborted_ || Output->Failed();
    Output.reset();
  }
  Window().WriteText(2, 10, 1, aborted_ ? kAborted : kDone);
}

void TGbrConverter::DiscardOutput() {
  drawing_.reset();
  onUse_.reset();
  stream_.reset();
  Output.reset();
}

void TGbrConverter::WriteHeader() {
  const std::string table = ExtendedGerber() ? "aus der Datei" : "aus " + NameAndExt(tables_.Source);
  stream_->Line("G04 Gerber-X von kovran aus " + CommentText(NameAndExt(FileName())) + ", Blenden " +
                CommentText(table) + "*");
  // The file attribute in the standard's comment form: readers that know attributes take
  // it, older ones (gerbv among them) skip it without a warning.
  stream_->Line("G04 #@! TF.GenerationSoftware,kovran,kovran," KOVRAN_VERSION "*");
  stream_->Line(format_.FsLine());
  stream_->Line(format_.MoLine());
  stream_->Line("G75*");
  // The window is millimetres after the extent pass.
  const TOutputWindow& w = extents_;
  placement_.MirrorSum = std::round((w.XMin + w.XMax) * format_.StepsPerMm);
  if (w.XMin > w.XMax) placement_.MirrorSum = 0.0;  // nothing drawn
  drawing_ = std::make_unique<GbrDrawing>(*stream_, *onUse_, placement_);
  if (!ExtendedGerber()) DefineApertures();
  if (placement_.Inverse) WriteInverseBox();
}

namespace {

/// Statements that go nowhere: the primitives drawn only for the apertures they take.
class NoStatements : public GbrStatements {
 public:
  using GbrStatements::GbrStatements;
  void Line(std::string_view /*text*/) override {}

 protected:
  void Add(const GbrRecord& /*record*/) override {}
};

}  // namespace

// Each aperture as the pass selects it (UseApertureInForce's sizes), flashed and drawn
// as a line along an axis: between them they take every standard aperture its
// primitives take (an arc takes the line's), defined here in that order.
void TGbrConverter::DefineApertures() {
  if (tables_.UsedApertures != nullptr) {
    NoStatements nowhere(format_.MaxSteps());
    GbrDrawing trial(nowhere, *onUse_, placement_);
    for (std::size_t i = 0; i < tables_.UsedApertures->Count(); ++i) {
      const TAperture rec = tables_.UsedApertures->Get(i);
      TApertureInForce aperture;
      aperture.Width = rec.SizeX * scale_.SizeScale;
      aperture.Height = rec.SizeY * scale_.SizeScale;
      aperture.Shape = static_cast<std::int16_t>(rec.Shape);
      trial.SetSquare(SquareShape(aperture));
      trial.FlashShape(aperture.Shape, 0.0, 0.0, aperture.Width, aperture.Height);
      trial.DrawLine(0.0, 0.0, 1.0, 0.0, aperture.Width);
    }
  }
  defined_ = apertures_.Defined();
}

// The page's black box: PsMargin on paper beyond the window on every side.
void TGbrConverter::WriteInverseBox() {
  const TOutputWindow& w = extents_;
  if (w.XMin > w.XMax || w.YMin > w.YMax) return;
  const double margin = options_.Settings.PsMargin / options_.Settings.PsScale;
  const double x0 = (w.XMin - margin) * format_.StepsPerMm;
  const double x1 = (w.XMax + margin) * format_.StepsPerMm;
  const double y0 = (w.YMin - margin) * format_.StepsPerMm;
  const double y1 = (w.YMax + margin) * format_.StepsPerMm;
  Outline box;
  box.StartX = x0;
  box.StartY = y0;
  box.Segments = {{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  stream_->Polarity(false);
  drawing_->Region(box);
}

void TGbrConverter::BeginPass() {
  if (drawing_ != nullptr) drawing_->SetPolarity(false);
}

void TGbrConverter::EndPass() {
  if (stream_ == nullptr) return;
  CheckOutput();
  stream_->Finish();
  Output->ReportFailure();
  aborted_ = aborted_ || Output->Failed();
}

void TGbrConverter::CheckAbort() {
  CheckAbortBase();
  CheckOutput();
}

void TGbrConverter::CheckOutput() {
  // The output belongs to the stream's thread while it exists.
  aborted_ = aborted_ || (stream_ != nullptr ? stream_->Failed() : Output != nullptr && Output->Failed());
  if (stream_ != nullptr && stream_->Overflowed() && !overflowReported_) {
    overflowReported_ = true;
    ErrorBox(kTooLarge);
    aborted_ = true;
  }
}

// The chunks' drawings take no regions, polarity or composites: an extended file is
// drawn by the pass alone.
std::unique_ptr<ChunkDrawing> TGbrConverter::NewChunkDrawing() const {
  if (ExtendedGerber()) return nullptr;
  return std::make_unique<GbrChunkDrawing>(defined_, placement_, format_.MaxSteps());
}

// After the statements of the pass so far; what the chunk stated is in force after it.
void TGbrConverter::WriteChunk(const ChunkDrawing& chunk) {
  if (aborted_ || stream_ == nullptr) return;
  const auto& drawn = static_cast<const GbrChunkDrawing&>(chunk);
  stream_->WriteText(drawn.Bytes());
  stream_->Continue(drawn.Statements());
}

void TGbrConverter::DrawLine(double x1, double y1, double x2, double y2, double width) {
  if (aborted_) return;
  drawing_->SetSquare(SquareAperture());
  drawing_->DrawLine(x1, y1, x2, y2, width);
}

void TGbrConverter::DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
                            double width) {
  if (aborted_) return;
  drawing_->SetSquare(SquareAperture());
  drawing_->DrawArc(cx, cy, radius, startAngle, endAngle, width);
}

void TGbrConverter::FlashSquare(double x, double y, double size) {
  if (!aborted_) drawing_->FlashSquare(x, y, size);
}

void TGbrConverter::FlashRound(double x, double y, double size) {
  if (!aborted_) drawing_->FlashRound(x, y, size);
}

void TGbrConverter::FlashOctagon(double x, double y, double size) {
  if (!aborted_) drawing_->FlashOctagon(x, y, size);
}

void TGbrConverter::FlashRectangle(double x, double y, double sizeX, double sizeY) {
  if (!aborted_) drawing_->FlashRectangle(x, y, sizeX, sizeY);
}

void TGbrConverter::FlashOval(double x, double y, double sizeX, double sizeY) {
  if (!aborted_) drawing_->FlashOval(x, y, sizeX, sizeY);
}

void TGbrConverter::FlashRing(double x, double y, double size) {
  if (!aborted_) drawing_->FlashRing(x, y, size);
}

void TGbrConverter::FlashThermal(double x, double y, double size) {
  if (!aborted_) drawing_->FlashThermal(x, y, size);
}

void TGbrConverter::SetPolarity(bool clear) {
  if (drawing_ != nullptr) drawing_->SetPolarity(clear);
}

void TGbrConverter::FillRegion(const Outline& area) {
  if (!aborted_) drawing_->FillRegion(area);
}

void TGbrConverter::FlashComposite(double x, double y, const CompositeShape& shape) {
  if (!aborted_) drawing_->FlashComposite(x, y, shape);
}

}  // namespace kovran
