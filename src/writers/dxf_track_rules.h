// DxfTrackRules: the DXF writer's drawing rules, straight draws collected into tracks
// and pads as inserts, for the converter's own pass and for a chunk's drawing alike.
#pragma once

#include "gerber/drawing_pass.h"
#include "writers/dxf_entity_writer.h"

namespace kovran {

/// A statement after which no track is open, whatever came before it: a move with the
/// pen up, or an arc. A chunk's drawing may start after it.
inline bool EndsTrack(const TPassState& state, const TMotion& motion) {
  return (motion.Moved || motion.ArcCount > 0) && (!state.DrawMode || motion.ArcCount > 0);
}

/// Pen (held by value, a few references) gives the reading's current point (CurX, CurY) and the aperture in
/// force as the tracks take it (ApertureWidth(), SquareAperture()).
template <typename Pen>
class DxfTrackRules final : public DrawingRules {
 public:
  DxfTrackRules(DxfEntityWriter& dxf, Pen pen) : dxf_(dxf), pen_(pen) {}

  // A straight draw adds to the track; an arc, or a move with the pen up, ends it. The
  // nodes and arcs take the width in force as the pen holds it.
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
        dxf_.DrawArc(arc.CX, arc.CY, arc.RX, arc.StartAngle, arc.EndAngle, pen_.ApertureWidth());
      }
      return;
    }
    if (dxf_.TrackEmpty())
      dxf_.AddTrackNode({state.PrevX, state.PrevY, pen_.ApertureWidth(), pen_.SquareAperture()});
    dxf_.AddTrackNode({pen_.CurX, pen_.CurY, pen_.ApertureWidth(), pen_.SquareAperture()});
  }

  void Flash(const TApertureInForce& aperture) override {
    dxf_.Flash(aperture.Shape, pen_.CurX, pen_.CurY, pen_.ApertureWidth(), aperture.Height);
  }

 private:
  DxfEntityWriter& dxf_;
  Pen pen_;
};

}  // namespace kovran
