#include "writers/gbr_converter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "files/text_file.h"
#include "gerber/conversion_driver.h"
#include "platform/os/dos_files.h"
#include "ui/progress_window.h"
#include "ui/user_interface.h"
#include "writers/gbr_stream.h"
#include "writers/ps_page.h"
#include "writers/shape_outlines.h"

namespace kovran {

namespace {

constexpr std::string_view kAborted = "Konversion abgebrochen !";
constexpr std::string_view kDone = "Konversion beendet.";
constexpr std::string_view kTooLarge = "Koordinaten zu groß für das Gerber-X-Format !";
constexpr double kPageDefaultWidth = 2.0;  // drawing units of a line that comes without width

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
      apertures_(format_),
      mirrored_((options_.Settings.PsOptions & 2) != 0),
      inverse_((options_.Settings.PsOptions & 1) != 0) {
  scale_.CoordScale = format_.StepsPerGerberUnit;
  scale_.SizeScale = format_.StepsPerMm;
  scale_.OffsetX = scale_.OffsetY = 0.0;
  pageUnits_ = kMmToDrawingUnits * options_.Settings.PsScale / format_.StepsPerMm;
  holeUnits_ = static_cast<int>(std::round(options_.Settings.PsInnerDiameter * kMmToDrawingUnits));
}

TGbrConverter::~TGbrConverter() = default;

void TGbrConverter::OpenOutput(const std::string& name) {
  if (OutputIsInput(name)) return;
  Output = std::make_unique<TTextFile>(name, kBulkBufKB, false, false, OutputWrite::OnCommit);
}

void TGbrConverter::ConvertSteps(ConversionDriver& driver) {
  driver.RunConversion();
  if (aborted_) return;
  const SplitName gerber = FSplit(FileName());
  const std::string proposed = gerber.Dir + gerber.Name + std::string(kGbrExt);
  if (options_.Batch) {
    OpenOutput(proposed);
  } else {
    const std::string chosen = UI().AskOutputFile(Window(), proposed, kGbrExt);
    if (!chosen.empty()) OpenOutput(FExpand(chosen));
  }
  aborted_ = aborted_ || Output == nullptr || Output->Failed();
  if (!aborted_) {
    Window().WriteText(2, 2, 1,
                       "Konversion der Gerber-Datei: " + NameAndExt(FExpand(FileName())) + "        ");
    Window().WriteText(2, 6, 1, "Ausgabe-Dateiformat : Gerber-X (RS-274-X)");
    stream_ = std::make_unique<GbrStream>(*Output, format_.MaxSteps());
    WriteHeader();
    if (options_.Settings.PsInnerDiameter > 0.001 && !ExtendedGerber()) {
      // Every pad with its hole goes over the traces; an extended file keeps its own
      // order, for its clear polarity paints over what came before it.
      driver.DrawingPass(kDrawLinesOnly);
      driver.DrawingPass(kDrawFlashesOnly);
    } else {
      driver.DrawingPass(kDrawEverything);
    }
    if (!aborted_) stream_->Line("M02*");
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
  mirrorSum_ = std::round((w.XMin + w.XMax) * format_.StepsPerMm);
  if (w.XMin > w.XMax) mirrorSum_ = 0.0;  // nothing drawn
  if (inverse_) WriteInverseBox();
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
  Region(box);
}

void TGbrConverter::BeginPass() { clear_ = false; }

void TGbrConverter::EndPass() {
  if (stream_ == nullptr) return;
  stream_->Finish();
  Output->ReportFailure();
  aborted_ = aborted_ || Output->Failed();
}

void TGbrConverter::CheckAbort() {
  CheckAbortBase();
  // The output belongs to the stream's thread while it exists.
  aborted_ = aborted_ || (stream_ != nullptr ? stream_->Failed() : Output != nullptr && Output->Failed());
  if (stream_ != nullptr && stream_->Overflowed() && !overflowReported_) {
    overflowReported_ = true;
    ErrorBox(kTooLarge);
    aborted_ = true;
  }
}

namespace {

/// To the nearest step, half away from zero.
std::int64_t Steps(double v) { return static_cast<std::int64_t>(v < 0.0 ? v - 0.5 : v + 0.5); }

}  // namespace

GbrPoint TGbrConverter::At(double x, double y) const {
  return {Steps(mirrored_ ? mirrorSum_ - x : x), Steps(y)};
}

double TGbrConverter::StrokeWidth(double width) const {
  if (width * pageUnits_ >= 0.5) return width;  // a whole drawing unit of the page or more
  return kPageDefaultWidth / pageUnits_;
}

void TGbrConverter::ArtworkPolarity() { stream_->Polarity(clear_ != inverse_); }

void TGbrConverter::Segment(double x1, double y1, double x2, double y2, int dCode) {
  GbrPoint a = At(x1, y1);
  GbrPoint b = At(x2, y2);
  if (stream_->Current() == b && !(stream_->Current() == a)) std::swap(a, b);
  ArtworkPolarity();
  stream_->Select(dCode);
  stream_->MoveTo(a);
  stream_->LineTo(b);
}

void TGbrConverter::DrawLine(double x1, double y1, double x2, double y2, double width) {
  if (aborted_) return;
  if (!SquareAperture()) {
    Segment(x1, y1, x2, y2, apertures_.Standard(*stream_, GbrTemplate::Circle, StrokeWidth(width)));
    return;
  }
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double length = std::hypot(dx, dy);
  if (length < 1e-10) {
    FlashSquare(x1, y1, width);
  } else if (dx == 0.0 || dy == 0.0) {
    // The square swept along an axis covers what the lengthened square-cut line does.
    const double w = StrokeWidth(width);
    Segment(x1, y1, x2, y2, apertures_.Standard(*stream_, GbrTemplate::Rectangle, w, w));
  } else {
    // The page's square-cut stroke, lengthened by half the width at both ends.
    const double w = StrokeWidth(width) / 2.0;
    const double ux = dx / length * w;
    const double uy = dy / length * w;
    ArtworkPolarity();
    const GbrPoint first = At(x1 - ux + uy, y1 - uy - ux);
    stream_->Region(true);
    stream_->MoveTo(first);
    stream_->LineTo(At(x2 + ux + uy, y2 + uy - ux));
    stream_->LineTo(At(x2 + ux - uy, y2 + uy + ux));
    stream_->LineTo(At(x1 - ux - uy, y1 - uy + ux));
    stream_->LineTo(first);
    stream_->Region(false);
  }
}

void TGbrConverter::DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
                            double width) {
  if (aborted_) return;
  if (SquareAperture()) {
    ArtworkPolarity();
    Region(StrokedArc(cx, cy, radius, startAngle, endAngle, StrokeWidth(width), false));
    return;
  }
  ArcDirections arc;
  ::sincos(startAngle, &arc.SinStart, &arc.CosStart);  // one call for both: arcs are frequent
  ::sincos(endAngle, &arc.SinEnd, &arc.CosEnd);
  arc.Full = endAngle - startAngle >= 2.0 * std::numbers::pi - 1e-9;
  StrokeArc(cx, cy, radius, arc, width);
}

void TGbrConverter::StrokeArc(double cx, double cy, double radius, const ArcDirections& arc, double width) {
  ArtworkPolarity();
  stream_->Select(apertures_.Standard(*stream_, GbrTemplate::Circle, StrokeWidth(width)));
  const GbrPoint centre = At(cx, cy);
  GbrPoint s = At(cx + radius * arc.CosStart, cy + radius * arc.SinStart);
  GbrPoint e = At(cx + radius * arc.CosEnd, cy + radius * arc.SinEnd);
  bool clockwise = mirrored_;  // counter-clockwise, unless the mirror turns it
  if (s == e && !arc.Full) {
    // Shorter than a step: the round-ended stroke is a dot.
    stream_->MoveTo(s);
    stream_->LineTo(s);
    return;
  }
  if (!arc.Full && stream_->Current() == e && !(stream_->Current() == s)) {
    std::swap(s, e);
    clockwise = !clockwise;
  }
  stream_->MoveTo(s);
  stream_->ArcTo(e, centre.X - s.X, centre.Y - s.Y, clockwise);
}

void TGbrConverter::Flash(double x, double y, int dCode, double smallerSize) {
  ArtworkPolarity();
  stream_->Select(dCode);
  const GbrPoint at = At(x, y);
  stream_->FlashAt(at);
  if (holeUnits_ <= 0 || std::round(smallerSize * pageUnits_) <= holeUnits_) return;
  // The page paints the hole in the background's colour over whatever lies beneath.
  stream_->Polarity(!inverse_);
  stream_->Select(apertures_.Standard(*stream_, GbrTemplate::Circle, holeUnits_ / pageUnits_));
  stream_->FlashAt(at);
}

void TGbrConverter::FlashSquare(double x, double y, double size) {
  if (!aborted_) Flash(x, y, apertures_.Standard(*stream_, GbrTemplate::Rectangle, size, size), size);
}

void TGbrConverter::FlashRound(double x, double y, double size) {
  if (!aborted_) Flash(x, y, apertures_.Standard(*stream_, GbrTemplate::Circle, size), size);
}

void TGbrConverter::FlashOctagon(double x, double y, double size) {
  if (aborted_) return;
  Flash(x, y, apertures_.Standard(*stream_, GbrTemplate::Octagon, 2.0 * kOctagonCornerRadius * size), size);
}

void TGbrConverter::FlashRectangle(double x, double y, double sizeX, double sizeY) {
  if (aborted_) return;
  Flash(x, y, apertures_.Standard(*stream_, GbrTemplate::Rectangle, sizeX, sizeY), std::min(sizeX, sizeY));
}

void TGbrConverter::FlashOval(double x, double y, double sizeX, double sizeY) {
  if (aborted_) return;
  Flash(x, y, apertures_.Standard(*stream_, GbrTemplate::Obround, sizeX, sizeY), std::min(sizeX, sizeY));
}

// The page strokes the circle: a disc of its outer edge with the inside left open.
void TGbrConverter::FlashRing(double x, double y, double size) {
  if (aborted_) return;
  const double diameter = 2.0 * kPadRingRadius * size;
  const double line = StrokeWidth(kPadRingLine * size);
  const double hole = diameter - line;
  const int dCode = hole > 0.0 ? apertures_.Standard(*stream_, GbrTemplate::Ring, diameter + line, hole)
                               : apertures_.Standard(*stream_, GbrTemplate::Circle, diameter + line);
  ArtworkPolarity();
  stream_->Select(dCode);
  stream_->FlashAt(At(x, y));
}

const std::array<TGbrConverter::ArcDirections, 4>& TGbrConverter::ThermalQuarters() {
  static const std::array<ArcDirections, 4> quarters = [] {
    std::array<ArcDirections, 4> result{};
    constexpr double kRadians = std::numbers::pi / 180.0;
    for (std::size_t i = 0; i < result.size(); ++i) {
      ::sincos(kThermalArcs[i][0] * kRadians, &result[i].SinStart, &result[i].CosStart);
      ::sincos(kThermalArcs[i][1] * kRadians, &result[i].SinEnd, &result[i].CosEnd);
    }
    return result;
  }();
  return quarters;
}

void TGbrConverter::FlashThermal(double x, double y, double size) {
  if (aborted_) return;
  const double radius = kPadRingRadius * size;
  const GbrPoint centre = At(x, y);
  // A pad on the grid (every pad of a word-address file) takes the quarters' ends in
  // whole steps from the centre, made once per size: thermals are frequent on boards.
  if (std::floor(x) != x || std::floor(y) != y || radius < 100.0) {
    for (const ArcDirections& arc : ThermalQuarters()) StrokeArc(x, y, radius, arc, kPadRingLine * size);
    return;
  }
  if (size != thermal_.Size) {
    thermal_.Size = size;
    thermal_.DCode = apertures_.Standard(*stream_, GbrTemplate::Circle, StrokeWidth(kPadRingLine * size));
    for (std::size_t i = 0; i < thermal_.Quarters.size(); ++i) {
      const ArcDirections& arc = ThermalQuarters()[i];
      const GbrPoint s = At(radius * arc.CosStart, radius * arc.SinStart);
      const GbrPoint e = At(radius * arc.CosEnd, radius * arc.SinEnd);
      const GbrPoint origin = At(0.0, 0.0);
      thermal_.Quarters[i] = {{s.X - origin.X, s.Y}, {e.X - origin.X, e.Y}};
    }
  }
  ArtworkPolarity();
  stream_->Select(thermal_.DCode);
  for (const auto& [s, e] : thermal_.Quarters) {
    stream_->MoveTo({centre.X + s.X, centre.Y + s.Y});
    stream_->ArcTo({centre.X + e.X, centre.Y + e.Y}, -s.X, -s.Y, mirrored_);
  }
}

void TGbrConverter::SetPolarity(bool clear) { clear_ = clear; }

void TGbrConverter::FillRegion(const Outline& area) {
  if (aborted_) return;
  ArtworkPolarity();
  Region(area);
}

// A macro where it holds the shape exactly, or where only it can cut the shape's own
// parts without what lies beneath; otherwise regions with their true arcs.
void TGbrConverter::FlashComposite(double x, double y, const CompositeShape& shape) {
  if (aborted_) return;
  const bool exposed =
      std::all_of(shape.Parts.begin(), shape.Parts.end(), [](const ShapePart& part) { return part.Exposed; });
  if (exposed && !ExactAsMacro(shape)) {
    ArtworkPolarity();
    for (const ShapePart& part : shape.Parts) {
      Outline placedArea = part.Area;
      placedArea.StartX += x;
      placedArea.StartY += y;
      for (OutlineSegment& s : placedArea.Segments) {
        s.X += x;
        s.Y += y;
        s.CX += x;
        s.CY += y;
      }
      Region(placedArea);
    }
    return;
  }
  CompositeShape placed = shape;
  if (mirrored_) {
    for (ShapePart& part : placed.Parts) {
      Outline& o = part.Area;
      o.StartX = -o.StartX;
      for (OutlineSegment& s : o.Segments) {
        s.X = -s.X;
        s.CX = -s.CX;
        s.Clockwise = !s.Clockwise;
      }
    }
  }
  const int dCode = apertures_.Composite(*stream_, placed);
  ArtworkPolarity();
  stream_->Select(dCode);
  stream_->FlashAt(At(x, y));
}

void TGbrConverter::Region(const Outline& area) {
  stream_->Region(true);
  stream_->MoveTo(At(area.StartX, area.StartY));
  for (const OutlineSegment& s : area.Segments) {
    const GbrPoint p = At(s.X, s.Y);
    if (!s.Arc) {
      stream_->LineTo(p);
      continue;
    }
    const GbrPoint c = At(s.CX, s.CY);
    const GbrPoint from = stream_->Current();
    stream_->ArcTo(p, c.X - from.X, c.Y - from.Y, s.Clockwise != mirrored_);
  }
  stream_->Region(false);
}

}  // namespace kovran
