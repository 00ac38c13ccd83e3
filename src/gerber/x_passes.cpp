// The two passes over an extended Gerber file: the extent pass (the used apertures, the
// window and the pad corner in millimetres, aperture sizes included) and the drawing
// pass, which hands every object to the writer in output units.
#include <cmath>
#include <memory>
#include <unordered_map>

#include "apertures/aperture_table.h"
#include "files/statement_file.h"
#include "gerber/conversion_driver.h"
#include "gerber/converter.h"
#include "gerber/dcode_table.h"
#include "gerber/drawing_pass.h"
#include "gerber/gerber_pass.h"
#include "gerber/x_reader.h"
#include "ui/progress_window.h"
#include "ui/user_interface.h"

namespace kovran {

namespace {

/// Reads the whole file into Sink; a statement that cannot be read is shown and ends
/// the conversion.
void ReadExtendedFile(TConverter& c, ExtendedSink& sink) {
  XBytesOf<TStatementFile> bytes(*c.Input);
  ExtendedReader reader(bytes, sink);
  ExtendedReader::Step step = ExtendedReader::Step::Going;
  while (step == ExtendedReader::Step::Going) step = reader.Next();
  if (step == ExtendedReader::Step::Failed && !c.Aborted()) {
    ErrorBox(reader.Message());
    c.Abort();
  }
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
    if (added_.Find(code) != nullptr) return;
    PutAperture(*tables_.UsedApertures, aperture.Record, aborted_);
    if (aborted_) return;
    added_.Add(code, true);
    if (aperture.Composite) tables_.Fixed.Texts[code] = aperture.ListText;
  }

  void Polarity(bool /*clear*/) override {}
  void Move(TVec /*p*/) override {}

  void Line(TVec a, TVec b, const XAperture& aperture) override {
    Window.Add(aperture.Extent.Moved(a.X, a.Y));
    Window.Add(aperture.Extent.Moved(b.X, b.Y));
  }

  void Arc(TVec c, double radius, double start, double end, const XAperture& aperture) override {
    XBox box = ArcBox(c, radius, start, end);
    const double r = aperture.SizeX / 2;
    box.Add(box.XMin - r, box.YMin - r);
    box.Add(box.XMax + r, box.YMax + r);
    Window.Add(box);
  }

  void Flash(TVec p, const XAperture& aperture) override {
    Window.Add(aperture.Extent.Moved(p.X, p.Y));
    Pads.Add(p.X, p.Y);
  }

  void Region(const Outline& contour) override { Window.Add(OutlineBox(contour)); }

  XBox Window;
  XBox Pads;  // the flash points

 private:
  TConverter& c_;
  TConversionTables& tables_;
  bool& aborted_;
  DCodeTable<bool> added_;
};

/// Millimetres of the file to output units: coordinates as the word-address passes
/// place Gerber units (CoordScale per GerberResolution, then the offsets), sizes by
/// SizeScale.
struct OutputFrame {
  double Coord = 1.0;
  double OffsetX = 0.0;
  double OffsetY = 0.0;
  double Size = 1.0;

  double X(double mm) const { return mm * Coord + OffsetX; }
  double Y(double mm) const { return mm * Coord + OffsetY; }
};

class DrawingSink : public ExtendedSink {
 public:
  DrawingSink(TConverter& c, std::uint8_t mode, DrawingRules& rules, OutputFrame frame)
      : c_(c), mode_(mode), rules_(rules), frame_(frame) {}

  bool Tick() override {
    c_.Window().Spin(kIndicatorX, kIndicatorY, 1, kIndicatorEvery);
    c_.CheckAbort();
    return !c_.Aborted();
  }

  // The record of the used D-code list, with the user's edits.
  void Select(std::int16_t code, const XAperture& /*aperture*/) override {
    aperture_ = selects_.Select(code);
    if (mode_ != kDrawFlashesOnly) c_.SetSquareAperture(c_.SquareAperture());
  }

  void Polarity(bool clear) override {
    PenUp();
    c_.SetPolarity(clear);
  }

  void Move(TVec p) override {
    c_.CurX = frame_.X(p.X);
    c_.CurY = frame_.Y(p.Y);
    PenUp();
  }

  void Line(TVec a, TVec b, const XAperture& /*aperture*/) override {
    if (mode_ == kDrawFlashesOnly) return;
    Layer(false);
    const auto shape = static_cast<ApertureShape>(aperture_.Shape);
    if (shape == ApertureShape::Square || shape == ApertureShape::Rectangle) {
      // A rectangle drawn along a line covers the hull of its two end positions.
      const double h = shape == ApertureShape::Square ? aperture_.Width : aperture_.Height;
      c_.CurX = frame_.X(b.X);
      c_.CurY = frame_.Y(b.Y);
      PenUp();
      c_.FillRegion(SweptRectangle({frame_.X(a.X), frame_.Y(a.Y)}, {c_.CurX, c_.CurY},
                                   aperture_.Width / frame_.Size * frame_.Coord,
                                   h / frame_.Size * frame_.Coord));
      return;
    }
    TPassState state;
    state.DrawMode = true;
    state.PrevX = frame_.X(a.X);
    state.PrevY = frame_.Y(a.Y);
    c_.CurX = frame_.X(b.X);
    c_.CurY = frame_.Y(b.Y);
    rules_.Draw(state, TMotion{true, 0, {}}, aperture_);
  }

  void Arc(TVec centre, double radius, double start, double end, const XAperture& /*aperture*/) override {
    if (mode_ == kDrawFlashesOnly) return;
    Layer(false);
    TPassState state;
    state.DrawMode = true;
    state.PrevX = frame_.X(centre.X + radius * std::cos(start));
    state.PrevY = frame_.Y(centre.Y + radius * std::sin(start));
    c_.CurX = frame_.X(centre.X + radius * std::cos(end));
    c_.CurY = frame_.Y(centre.Y + radius * std::sin(end));
    TMotion motion{true, 1, {}};
    const double r = radius * frame_.Coord;
    motion.Arcs[0] = TArc{frame_.X(centre.X), frame_.Y(centre.Y), r, r, start, end, 0.0};
    rules_.Draw(state, motion, aperture_);
  }

  void Flash(TVec p, const XAperture& aperture) override {
    c_.CurX = frame_.X(p.X);
    c_.CurY = frame_.Y(p.Y);
    PenUp();
    if (mode_ == kDrawLinesOnly) return;
    Layer(true);
    if (!aperture.Composite) {
      rules_.Flash(aperture_);
      return;
    }
    auto [at, made] = composites_.try_emplace(&aperture);
    if (made) {
      at->second.DCode = aperture.Shape.DCode;
      at->second.Name = aperture.Shape.Name;
      for (const ShapePart& part : aperture.Shape.Parts)
        at->second.Parts.push_back({part.Exposed, PlacedOutline(part.Area, frame_.Size, 0.0, 0.0)});
    }
    c_.FlashComposite(c_.CurX, c_.CurY, at->second);
  }

  void Region(const Outline& contour) override {
    PenUp();
    if (mode_ == kDrawFlashesOnly) return;
    Layer(false);
    c_.FillRegion(PlacedOutline(contour, frame_.Coord, frame_.OffsetX, frame_.OffsetY));
  }

 private:
  // What the word-address passes give the rules for a statement that moves with the
  // exposure off: writers that join draws into tracks end the track there.
  void PenUp() {
    TPassState state;
    state.PrevX = c_.CurX;
    state.PrevY = c_.CurY;
    rules_.Draw(state, TMotion{true, 0, {}}, aperture_);
  }

  // The layer calls where the kind of object changes: a pass starts on the trace layer.
  void Layer(bool flash) {
    if (flash == padLayer_) return;
    padLayer_ = flash;
    c_.SelectLayer(flash);
  }

  TConverter& c_;
  std::uint8_t mode_;
  DrawingRules& rules_;
  OutputFrame frame_;
  bool padLayer_ = false;
  TApertureInForce aperture_;
  ApertureSelects selects_{c_};
  std::unordered_map<const XAperture*, CompositeShape> composites_;  // built once per pass
};

}  // namespace

void ConversionDriver::ExtendedExtentPass() {
  TConverter& c = conversion_;
  c.Window().Spin(kIndicatorX, kIndicatorY, 1, 0);
  c.Incremental = false;
  c.CurX = c.CurY = 0.0;
  ExtentSink sink(c, c.tables_, c.aborted_);
  ReadExtendedFile(c, sink);
  // A file without objects gets zeros, one without flashes the window's lower left.
  TOutputWindow& e = c.extents_;
  const XBox& w = sink.Window;
  e = TOutputWindow{};
  if (w.Empty()) {
    e.XMin = e.XMax = e.YMin = e.YMax = 0.0;
  } else {
    e.XMin = w.XMin;
    e.XMax = w.XMax;
    e.YMin = w.YMin;
    e.YMax = w.YMax;
  }
  e.PadMinX = sink.Pads.Empty() ? e.XMin : sink.Pads.XMin;
  e.PadMinY = sink.Pads.Empty() ? e.YMin : sink.Pads.YMin;
}

void ConversionDriver::ExtendedDrawingPass(std::uint8_t mode, DrawingRules& rules) {
  TConverter& c = conversion_;
  const TOutputScale& scale = c.Scale();
  const OutputFrame frame{scale.CoordScale / c.Options().Settings.GerberResolution, scale.OffsetX,
                          scale.OffsetY, scale.SizeScale};
  DrawingSink sink(c, mode, rules, frame);
  c.Incremental = false;
  c.CurX = scale.OffsetX;
  c.CurY = scale.OffsetY;
  RewindForDrawing(c);
  c.SetPolarity(false);
  if (c.Aborted()) return;
  ReadExtendedFile(c, sink);
}

}  // namespace kovran
