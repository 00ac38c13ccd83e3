// The drawing pass: the file read again from its start, every statement turned into
// output by the writer's drawing rules, in output units.
#include "gerber/drawing_pass.h"

#include "files/statement_file.h"
#include "gerber/conversion_driver.h"
#include "gerber/dcode_table.h"
#include "gerber/gerber_pass.h"
#include "ui/progress_window.h"

namespace kovran {

namespace {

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
    c.SelectLayer(false);
    c.Input->Rewind();
    // The file object has reported a failed reopening; without this the pass would
    // read nothing and the writer finish as if it had drawn everything.
    if (c.Input->Failed()) c.Abort();
    c.Window().Spin(kIndicatorX, kIndicatorY, 1, 0);
    c.ResetApertureInForce();
    c.SetSquareAperture(false);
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
    if (const TApertureInForce* known = inForce_.Find(dCode)) {
      aperture_ = *known;
      converter_.UseApertureInForce(aperture_);
    } else {
      aperture_ = converter_.SelectApertureInForce(dCode);
      inForce_.Add(dCode, aperture_);
    }
    if (mode_ != kDrawFlashesOnly) converter_.SetSquareAperture(converter_.SquareAperture());
  }

  void SelectTraceLayer() override { converter_.SelectLayer(false); }
  void SelectPadLayer() override { converter_.SelectLayer(true); }
  void DrawRule(const TMotion& motion) override { rules_.Draw(interpreter_.State(), motion, aperture_); }
  void FlashRule() override { rules_.Flash(aperture_); }

 private:
  std::uint8_t mode_;
  DrawingRules& rules_;
  TApertureInForce aperture_;             // before the first select: width 0.1 (output units), round
  DCodeTable<TApertureInForce> inForce_;  // this pass's lookups in UsedApertures
};

/// Every straight draw, arc and flash to the writer's primitives, as the mode asks.
class PrimitiveRules : public DrawingRules {
 public:
  PrimitiveRules(TConverter& converter, std::uint8_t mode) : converter_(converter), mode_(mode) {}

  // A statement without coordinates and without arcs draws nothing.
  void Draw(const TPassState& state, const TMotion& motion, const TApertureInForce& aperture) override {
    if (!state.DrawMode || (!motion.Moved && motion.ArcCount == 0) || mode_ == kDrawFlashesOnly) return;
    TConverter& c = converter_;
    if (motion.ArcCount == 0) {
      c.DrawLine(state.PrevX, state.PrevY, c.CurX, c.CurY, aperture.Width);
      return;
    }
    for (int n = 0; n < motion.ArcCount; ++n) {
      const TArc& arc = motion.Arcs[n];
      c.DrawArc(arc.CX, arc.CY, arc.RX, arc.StartAngle, arc.EndAngle, aperture.Width);
    }
  }

  void Flash(const TApertureInForce& aperture) override {
    if (mode_ == kDrawLinesOnly) return;
    converter_.FlashShape(aperture.Shape, converter_.CurX, converter_.CurY, aperture.Width, aperture.Height);
  }

 private:
  TConverter& converter_;
  std::uint8_t mode_;
};

}  // namespace

void ConversionDriver::DrawingPass(std::uint8_t mode, DrawingRules& rules) {
  TConverter& c = conversion_;
  if (c.Aborted()) return;
  c.BeginPass();
  if (c.ExtendedGerber()) {
    ExtendedDrawingPass(mode, rules);
  } else {
    DrawingReading reading(c, mode, rules);
    reading.Start();
    reading.Run();
  }
  c.EndPass();
}

void ConversionDriver::DrawingPass(std::uint8_t mode) {
  PrimitiveRules rules(conversion_, mode);
  DrawingPass(mode, rules);
}

}  // namespace kovran
