// The DXF tracks: polylines collected point by point, with their square or tapered
// round ends, their text waiting for their end.
#include <cmath>

#include "writers/dxf_entity_writer.h"

namespace kovran {

namespace {

constexpr double kSamePoint = 1e-10;
// The tapered round end: two segments over half the width, from 0.3 to 0.85 to the
// full width.
constexpr double kTipWidth = 0.3;
constexpr double kShoulderWidth = 0.85;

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

void DxfEntityWriter::AddTrackNode(const TTrackNode& node) {
  if (Stopped()) return;
  if (trackNodes_ == 0) {
    trackFirst_ = node;
    trackNodes_ = 1;
    return;
  }
  holding_ = true;
  if (trackNodes_ == 1) {
    TrackStart(node);
    trackPrev_ = trackFirst_;
  } else {
    Vertex(trackLast_.X, trackLast_.Y);  // a middle vertex
    trackPrev_ = trackLast_;
  }
  holding_ = false;
  if (trackNodes_ == 0) return;  // dropped: its text could not be kept
  trackLast_ = node;
  ++trackNodes_;
}

void DxfEntityWriter::TrackStart(const TTrackNode& second) {
  const TTrackNode& first = trackFirst_;
  const double w1 = first.Width;
  Polyline(false);
  Widths(w1, w1);
  const TVec d = Direction(first, second);
  const TVec back = RotateVector(-w1 / 2.0, 0.0, d.X, d.Y);
  Vertex(first.X + back.X, first.Y + back.Y);
  if (!first.Square) {  // the first node's flag governs both ends
    const TVec shoulder = RotateVector(-w1 / 4.0, 0.0, d.X, d.Y);
    Widths(kTipWidth * w1, kShoulderWidth * w1);
    Vertex(first.X + shoulder.X, first.Y + shoulder.Y);
    Widths(kShoulderWidth * w1, w1);
    Vertex(first.X, first.Y);
    Widths(second.Width, second.Width);
  }
}

void DxfEntityWriter::TrackEnd() {
  const TTrackNode& end = trackLast_;
  const double wk = end.Width;
  const TVec d = Direction(trackPrev_, end);
  if (trackFirst_.Square) {
    const TVec ahead = RotateVector(wk / 2.0, 0.0, d.X, d.Y);
    Vertex(end.X + ahead.X, end.Y + ahead.Y);
  } else {
    Vertex(end.X, end.Y);
    const TVec shoulder = RotateVector(wk / 4.0, 0.0, d.X, d.Y);
    const TVec tip = RotateVector(wk / 2.0, 0.0, d.X, d.Y);
    Widths(wk, kShoulderWidth * wk);
    Vertex(end.X + shoulder.X, end.Y + shoulder.Y);
    Widths(kShoulderWidth * wk, kTipWidth * wk);
    Vertex(end.X + tip.X, end.Y + tip.Y);
  }
  SeqEnd();
}

void DxfEntityWriter::FlushTrack() {
  if (trackNodes_ >= 2) {
    holding_ = true;
    TrackEnd();
    holding_ = false;
  }
  if (trackNodes_ >= 2 && !EmitHeld()) {
    DropTrack();
    OutOfMemory();
  }
  DropTrack();
}

void DxfEntityWriter::DropTrack() {
  ClearHeld();
  trackNodes_ = 0;
}

}  // namespace kovran
