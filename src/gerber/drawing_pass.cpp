// The drawing pass: the file read again from its start, every statement turned into
// calls of the writer's primitives, in output units.
#include "files/statement_file.h"
#include "gerber/converter.h"
#include "gerber/gerber_pass.h"
#include "gerber/recent_codes.h"
#include "settings/settings.h"
#include "ui/progress_window.h"

namespace kovran {

namespace {

// Mode 0 emits everything.
constexpr std::uint8_t kModeLines = 1;
constexpr std::uint8_t kModeFlashes = 2;

class DrawingReading : public GerberPass {
 public:
  DrawingReading(TConverter& converter, std::uint8_t mode)
      : GerberPass(converter, TFrame{converter.CoordScale, converter.OffsetX, converter.OffsetY},
                   FlashNFlyAllowed()),
        mode_(mode) {}

  void Start() {
    TConverter& c = converter_;
    interpreter_.Start(c.OffsetX, c.OffsetY);
    c.SelectLayer(false);
    c.Input->Rewind();
    // The file object has reported a failed reopening; without this the pass would
    // read nothing and the writer finish as if it had drawn everything.
    if (c.Input->Failed()) c.Aborted = true;
    c.Window().Spin(kIndicatorX, kIndicatorY, 1, 0);
    c.SquareAperture = false;
    c.ApertureWidth = 0.0;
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
    if (mode_ != kModeFlashes) converter_.SetSquareAperture(converter_.SquareAperture);
  }

  void SelectTraceLayer() override { converter_.SelectLayer(false); }
  void SelectPadLayer() override { converter_.SelectLayer(true); }

  // A statement without coordinates and without arcs draws nothing.
  void DrawRule(const TMotion& motion) override {
    const TPassState& state = interpreter_.State();
    if (!state.DrawMode || (!motion.Moved && motion.ArcCount == 0) || mode_ == kModeFlashes) return;
    TConverter& c = converter_;
    if (motion.ArcCount == 0) {
      c.DrawLine(state.PrevX, state.PrevY, c.CurX, c.CurY, aperture_.Width);
      return;
    }
    for (int n = 0; n < motion.ArcCount; ++n) {
      const TArc& arc = motion.Arcs[n];
      c.DrawArc(arc.CX, arc.CY, arc.RX, arc.StartAngle, arc.EndAngle, aperture_.Width);
    }
  }

  void FlashRule() override {
    if (mode_ == kModeLines) return;
    converter_.FlashShape(aperture_.Shape, converter_.CurX, converter_.CurY, aperture_.Width,
                          aperture_.Height);
  }

 private:
  std::uint8_t mode_;
  TApertureInForce aperture_;              // before the first select: width 0.1 (output units), round
  RecentCodes<TApertureInForce> inForce_;  // this pass's lookups in UsedApertures
};

}  // namespace

void TConverter::DrawingPass(std::uint8_t mode) {
  if (Aborted) return;
  DrawingReading reading(*this, mode);
  reading.Start();
  reading.Run();
}

}  // namespace kovran
