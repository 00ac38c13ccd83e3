// The DXF writer's drawing pass: the shared drawing pass with rules that merge straight
// draws into tracks and write pads as block inserts, and the track polylines with their
// square or tapered round ends.
#include <cmath>
#include <string_view>
#include <utility>

#include "files/text_file.h"
#include "gerber/conversion_driver.h"
#include "gerber/drawing_pass.h"
#include "writers/dxf_converter.h"
#include "writers/dxf_format.h"

namespace kovran {

namespace {

constexpr double kSamePoint = 1e-10;
// The tapered round end: two segments over half the width, from 0.3 to 0.85 to the
// full width.
constexpr double kTipWidth = 0.3;
constexpr double kShoulderWidth = 0.85;

/// The DXF writer's rules: straight draws collected into tracks, pads as inserts.
class TrackRules : public DrawingRules {
 public:
  explicit TrackRules(TDxfConverter& dxf) : dxf_(dxf) {}

  // A straight draw adds to the track; an arc, or a move with the pen up, ends it. The
  // nodes and arcs take the width in force as the converter holds it.
  void Draw(const TPassState& state, const TMotion& motion, const TApertureInForce& /*aperture*/) override {
    if (!motion.Moved && motion.ArcCount == 0) return;
    if (!state.DrawMode) {
      dxf_.FlushTrack();
      return;
    }
    if (motion.ArcCount > 0) {
      dxf_.FlushTrack();
      for (int n = 0; n < motion.ArcCount; ++n) {
        const TArc& arc = motion.Arcs[n];
        dxf_.DrawArc(arc.CX, arc.CY, arc.RX, arc.StartAngle, arc.EndAngle, dxf_.ApertureWidth());
      }
      return;
    }
    if (dxf_.TrackEmpty())
      dxf_.AddTrackNode({state.PrevX, state.PrevY, dxf_.ApertureWidth(), dxf_.SquareAperture()});
    dxf_.AddTrackNode({dxf_.CurX, dxf_.CurY, dxf_.ApertureWidth(), dxf_.SquareAperture()});
  }

  void Flash(const TApertureInForce& aperture) override {
    dxf_.DxfFlash(aperture.Shape, dxf_.CurX, dxf_.CurY, dxf_.ApertureWidth(), aperture.Height);
  }

 private:
  TDxfConverter& dxf_;
};

/// The unit vector from A to B; (1, 0) when they coincide.
TVec Direction(const TTrackNode& a, const TTrackNode& b) {
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  const double length = std::hypot(dx, dy);
  if (length < kSamePoint) return {1.0, 0.0};
  return {dx / length, dy / length};
}

}  // namespace

TVec RotateVector(double x, double y, double c, double s) { return {x * c - y * s, x * s + y * c}; }

void TDxfConverter::DrawTrackPass(ConversionDriver& driver) {
  TrackRules rules(*this);
  driver.DrawingPass(kDrawEverything, rules);
}

// A track collected in clear polarity is dropped as it is written.
void TDxfConverter::EndPass() {
  FlushTrack();
  clear_ = false;
}

template <typename Write>
void TDxfConverter::HoldTrackLines(const Write& write) {
  std::swap(Layer, trackLayer_);
  holding_ = true;
  write();
  holding_ = false;
  std::swap(Layer, trackLayer_);
}

void TDxfConverter::AddTrackNode(const TTrackNode& node) {
  if (aborted_) return;
  if (trackNodes_ == 0) {
    trackFirst_ = node;
    trackNodes_ = 1;
    return;
  }
  if (trackNodes_ == 1) {
    trackLayer_ = DxfNameBytes(options_.Settings.DxfTraceLayer.Str());
    HoldTrackLines([&] { TrackStart(node); });
    trackPrev_ = trackFirst_;
  } else {
    HoldTrackLines([&] { DxfVertex(trackLast_.X, trackLast_.Y); });  // a middle vertex
    trackPrev_ = trackLast_;
  }
  if (trackNodes_ == 0) return;  // dropped: its text could not be kept
  trackLast_ = node;
  ++trackNodes_;
}

void TDxfConverter::TrackStart(const TTrackNode& second) {
  const TTrackNode& first = trackFirst_;
  const double w1 = first.Width;
  DxfPolyline(false);
  DxfWidths(w1, w1);
  const TVec d = Direction(first, second);
  const TVec back = RotateVector(-w1 / 2.0, 0.0, d.X, d.Y);
  DxfVertex(first.X + back.X, first.Y + back.Y);
  if (!first.Square) {  // the first node's flag governs both ends
    const TVec shoulder = RotateVector(-w1 / 4.0, 0.0, d.X, d.Y);
    DxfWidths(kTipWidth * w1, kShoulderWidth * w1);
    DxfVertex(first.X + shoulder.X, first.Y + shoulder.Y);
    DxfWidths(kShoulderWidth * w1, w1);
    DxfVertex(first.X, first.Y);
    DxfWidths(second.Width, second.Width);
  }
}

void TDxfConverter::TrackEnd() {
  const TTrackNode& end = trackLast_;
  const double wk = end.Width;
  const TVec d = Direction(trackPrev_, end);
  if (trackFirst_.Square) {
    const TVec ahead = RotateVector(wk / 2.0, 0.0, d.X, d.Y);
    DxfVertex(end.X + ahead.X, end.Y + ahead.Y);
  } else {
    DxfVertex(end.X, end.Y);
    const TVec shoulder = RotateVector(wk / 4.0, 0.0, d.X, d.Y);
    const TVec tip = RotateVector(wk / 2.0, 0.0, d.X, d.Y);
    DxfWidths(wk, kShoulderWidth * wk);
    DxfVertex(end.X + shoulder.X, end.Y + shoulder.Y);
    DxfWidths(kShoulderWidth * wk, kTipWidth * wk);
    DxfVertex(end.X + tip.X, end.Y + tip.Y);
  }
  DxfSeqEnd();
}

void TDxfConverter::FlushTrack() {
  if (trackNodes_ >= 2) HoldTrackLines([&] { TrackEnd(); });
  if (trackNodes_ >= 2) {
    const bool whole = trackText_.Emit([&](std::string_view bytes) { PutEntityBytes(bytes); });
    if (!whole) {
      DropTrack();
      ReportOutOfMemory();
    }
  }
  DropTrack();
}

void TDxfConverter::DropTrack() {
  trackText_.Clear();
  trackNodes_ = 0;
}

}  // namespace kovran
