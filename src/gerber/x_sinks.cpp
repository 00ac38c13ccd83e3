/*
 * Grows an extent window from the objects of a reading, and converts the same objects from
 * millimetres to output units for drawing. On the drawing side strokes and plain flashes go
 * through the rules, while filled areas and composites go straight to the writer. The current
 * point is shared by reference with the sink's owner, so each handler updates it before the rules
 * are called.
 */
#include "gerber/x_sinks.h"

#include <cmath>

#include "gerber/drawing_pass.h"
#include "gerber/interpretation.h"
#include "gerber/x_shapes.h"

namespace kovran {

void ExtentArea::Line(TVec a, TVec b, const XAperture& aperture) {
  Window.Add(aperture.Extent.Moved(a.X, a.Y));
  Window.Add(aperture.Extent.Moved(b.X, b.Y));
  Layer = XLayer::Trace;
}

// The arc's box grows by half of SizeX on all four sides: 0..10 with SizeX 2 becomes -1..11.
void ExtentArea::Arc(TVec c, double radius, double start, double end, const XAperture& aperture) {
  XBox box = ArcBox(c, radius, start, end);
  const double r = aperture.SizeX / 2;
  box.Add(box.XMin - r, box.YMin - r);
  box.Add(box.XMax + r, box.YMax + r);
  Window.Add(box);
  Layer = XLayer::Trace;
}

void ExtentArea::Flash(TVec p, const XAperture& aperture) {
  Window.Add(aperture.Extent.Moved(p.X, p.Y));
  Pads.Add(p.X, p.Y);
  Layer = XLayer::Pad;
  if (aperture.Composite) NoteComposite(aperture.Shape.DCode);
}

bool ExtentArea::NoteComposite(std::int16_t code) {
  if (flashed_.Find(code) != nullptr) return false;
  flashed_.Add(code, true);
  Composites.push_back(code);
  return true;
}

void ExtentArea::Region(const Outline& contour) {
  Window.Add(OutlineBox(contour));
  Layer = XLayer::Trace;
}

void DrawingSink::Select(std::int16_t code, const XAperture& /*aperture*/) {
  aperture_ = Look(code);
  if (mode_ != kDrawFlashesOnly) out_.SetSquareAperture(SquareShape(aperture_));
}

void DrawingSink::Resume(std::int16_t code, bool padLayer) {
  aperture_ = code == 0 ? TApertureInForce{} : Look(code);
  // Set directly, not through Layer, so no SelectLayer call goes out.
  padLayer_ = padLayer;
}

void DrawingSink::Polarity(bool clear) {
  // Ends an open track before the polarity changes under it.
  PenUp();
  out_.SetPolarity(clear);
}

void DrawingSink::Move(TVec p) {
  curX_ = frame_.X(p.X);
  curY_ = frame_.Y(p.Y);
  PenUp();
}

void DrawingSink::Line(TVec a, TVec b, const XAperture& /*aperture*/) {
  if (mode_ == kDrawFlashesOnly) return;
  Layer(false);
  const auto shape = static_cast<ApertureShape>(aperture_.Shape);
  if (shape == ApertureShape::Square || shape == ApertureShape::Rectangle) {
    // A rectangle drawn along a line covers the hull of its two end positions.
    const double h = shape == ApertureShape::Square ? aperture_.Width : aperture_.Height;
    curX_ = frame_.X(b.X);
    curY_ = frame_.Y(b.Y);
    PenUp();
    // Aperture sizes carry the Size factor, coordinates the Coord factor: a Width of 6 with Size 2
    // and Coord 10 is 3 mm, so 30 units here. Size must not be 0.
    out_.FillRegion(SweptRectangle({frame_.X(a.X), frame_.Y(a.Y)}, {curX_, curY_},
                                   aperture_.Width / frame_.Size * frame_.Coord,
                                   h / frame_.Size * frame_.Coord));
    return;
  }
  TPassState state;
  state.DrawMode = true;
  state.PrevX = frame_.X(a.X);
  state.PrevY = frame_.Y(a.Y);
  curX_ = frame_.X(b.X);
  curY_ = frame_.Y(b.Y);
  rules_.Draw(state, TMotion{true, 0, {}}, aperture_);
}

void DrawingSink::Arc(TVec centre, double radius, double start, double end, const XAperture& /*aperture*/) {
  if (mode_ == kDrawFlashesOnly) return;
  Layer(false);
  TPassState state;
  state.DrawMode = true;
  state.PrevX = frame_.X(centre.X + radius * std::cos(start));
  state.PrevY = frame_.Y(centre.Y + radius * std::sin(start));
  curX_ = frame_.X(centre.X + radius * std::cos(end));
  curY_ = frame_.Y(centre.Y + radius * std::sin(end));
  TMotion motion{true, 1, {}};
  const double r = radius * frame_.Coord;
  // Both axes share one factor, so the circle stays a circle and one radius serves twice.
  motion.Arcs[0] = TArc{frame_.X(centre.X), frame_.Y(centre.Y), r, r, start, end, 0.0};
  rules_.Draw(state, motion, aperture_);
}

void DrawingSink::Flash(TVec p, const XAperture& aperture) {
  curX_ = frame_.X(p.X);
  curY_ = frame_.Y(p.Y);
  PenUp();
  if (mode_ == kDrawLinesOnly) return;
  Layer(true);
  if (!aperture.Composite) {
    rules_.Flash(aperture_);
    return;
  }
  // Keyed by address: an aperture must keep its place and its shape as long as this sink is used.
  // Parts are scaled without an offset, so one built shape serves each later flash, and the
  // position goes separately to FlashComposite.
  auto [at, made] = composites_.try_emplace(&aperture);
  if (made) {
    at->second.DCode = aperture.Shape.DCode;
    at->second.Name = aperture.Shape.Name;
    for (const ShapePart& part : aperture.Shape.Parts)
      at->second.Parts.push_back({part.Exposed, PlacedOutline(part.Area, frame_.Size, 0.0, 0.0)});
  }
  out_.FlashComposite(curX_, curY_, at->second);
}

void DrawingSink::Region(const Outline& contour) {
  PenUp();
  if (mode_ == kDrawFlashesOnly) return;
  Layer(false);
  out_.FillRegion(PlacedOutline(contour, frame_.Coord, frame_.OffsetX, frame_.OffsetY));
}

void DrawingSink::PenUp() {
  TPassState state;
  state.PrevX = curX_;
  state.PrevY = curY_;
  rules_.Draw(state, TMotion{true, 0, {}}, aperture_);
}

void DrawingSink::Layer(bool flash) {
  // From the trace layer, two flashes and then a line give two SelectLayer calls, not three.
  if (flash == padLayer_) return;
  padLayer_ = flash;
  out_.SelectLayer(flash);
}

}  // namespace kovran
