// The extent pass: the used D-codes and the output window, in Gerber units while
// reading and millimetres afterwards. Aperture sizes are not added: the window encloses
// the centre lines of draws and the centres of flashes.
#include <cmath>
#include <memory>

#include "apertures/aperture_table.h"
#include "gerber/converter.h"
#include "gerber/gerber_pass.h"
#include "gerber/recent_codes.h"
#include "settings/settings.h"
#include "ui/progress_window.h"

namespace kovran {

namespace {

// Points sampled on each arc, both ends included.
constexpr int kArcSteps = 10;

class ExtentReading : public GerberPass {
 public:
  explicit ExtentReading(TConverter& converter) : GerberPass(converter, TFrame{}, FlashNFlyAllowed()) {}

  void Start() {
    interpreter_.Start(0.0, 0.0);
    converter_.PadMinX = converter_.PadMinY = 1e37;
    converter_.Window().Spin(47, 2, 1, 0);
  }

  /// The window and pad corner into millimetres; a file without a draw or flash gets
  /// zeros, and one without flashes the window's lower left as pad corner.
  void End() {
    TConverter& c = converter_;
    if (!anyExtent_) c.XMin = c.XMax = c.YMin = c.YMax = 0.0;
    if (!flashSeen_) {
      c.PadMinX = c.XMin;
      c.PadMinY = c.YMin;
    }
    const double mm = Settings.GerberResolution;
    for (double* value : {&c.XMin, &c.YMin, &c.XMax, &c.YMax, &c.PadMinX, &c.PadMinY}) *value *= mm;
  }

 protected:
  void PollAbort() override { converter_.CheckAbortBase(); }

  // Every statement is interpreted in full, M02 included; it only ends the reading.
  bool Admit(const TGerberStatement& stmt) override {
    AddUsed(stmt.D);
    if (stmt.M == 2) Finish();
    return true;
  }

  // Also without coordinates: a D01 alone counts its point.
  void DrawRule(const TMotion& motion) override {
    const TPassState& state = interpreter_.State();
    if (!state.DrawMode) return;
    if (motion.ArcCount == 0) {
      ExtendExtents(converter_.CurX, converter_.CurY);
      ExtendExtents(state.PrevX, state.PrevY);
      return;
    }
    for (int n = 0; n < motion.ArcCount; ++n) {
      const TArc& arc = motion.Arcs[n];
      if (WindowHolds(arc)) continue;
      for (int k = 0; k <= kArcSteps; ++k) {
        const double a = arc.StartAngle + k * (arc.EndAngle - arc.StartAngle) * 0.1;
        double dx = 0.0, dy = 0.0;
        EllipseOffset(arc.RX, arc.RY, a, dx, dy);
        ExtendExtents(arc.CX + dx, arc.CY + dy);
      }
    }
  }

  void FlashRule() override {
    TConverter& c = converter_;
    ExtendExtents(c.CurX, c.CurY);
    if (c.CurX < c.PadMinX) {
      c.PadMinX = c.CurX;
      flashSeen_ = true;
    }
    if (c.CurY < c.PadMinY) {
      c.PadMinY = c.CurY;
      flashSeen_ = true;
    }
  }

 private:
  // A code that AddUsedAperture has once added without an abort stays in UsedApertures,
  // and another call for it would only find it there: the search is made once per code.
  // Codes below 10 (and none, -1) are no apertures; AddUsedAperture passes them over.
  void AddUsed(std::int16_t dCode) {
    if (dCode < 10 || added_.Find(dCode) != nullptr) return;
    AddUsedAperture(dCode, *converter_.UsedApertures, *converter_.Apertures, converter_.AllDefined,
                    converter_.Aborted);
    if (!converter_.Aborted) added_.Add(dCode, true);
  }

  // Every sample lies within the arc's radii of its centre (|cos| and |sin| are at most
  // 1, and rounding keeps the order), so when the window already holds that box no
  // sample can widen it, and the eleven sines and cosines are spared.
  bool WindowHolds(const TArc& arc) const {
    const TConverter& c = converter_;
    const double rx = std::fabs(arc.RX);
    const double ry = std::fabs(arc.RY);
    return arc.CX - rx >= c.XMin && arc.CX + rx <= c.XMax && arc.CY - ry >= c.YMin && arc.CY + ry <= c.YMax;
  }

  // The four tests are independent: one point may set a minimum and a maximum.
  void ExtendExtents(double x, double y) {
    TConverter& c = converter_;
    anyExtent_ = true;
    if (x < c.XMin) c.XMin = x;
    if (x > c.XMax) c.XMax = x;
    if (y < c.YMin) c.YMin = y;
    if (y > c.YMax) c.YMax = y;
  }

  RecentCodes<bool> added_;  // codes known to be in UsedApertures
  bool anyExtent_ = false;
  bool flashSeen_ = false;
};

/// Width 8, one decimal, left-aligned: 12.5 shows as "12.5    ".
void WriteWindowValue(ProgressWindow& window, int x, int y, double value) {
  window.WriteReal(x, y, 1, value, 8, 1, true);
}

void ShowOutputWindow(TConverter& c) {
  ProgressWindow& window = c.Window();
  window.WriteText(2, 3, 2, "Ausgabe-Fenster (mm)");
  window.WriteText(2, 4, 1, "Xmin =");
  WriteWindowValue(window, 9, 4, c.XMin);
  window.WriteText(20, 4, 1, "Ymin =");
  WriteWindowValue(window, 27, 4, c.YMin);
  window.WriteText(2, 5, 1, "Xmax =");
  WriteWindowValue(window, 9, 5, c.XMax);
  window.WriteText(20, 5, 1, "Ymax =");
  WriteWindowValue(window, 27, 5, c.YMax);
}

}  // namespace

void TConverter::ExtentPass() {
  if (Apertures == nullptr) Apertures = std::make_unique<TApertureTable>();
  if (UsedApertures == nullptr) UsedApertures = std::make_unique<TApertureTable>();
  ExtentReading reading(*this);
  reading.Start();
  reading.Run();
  reading.End();
  if (!Aborted) ShowOutputWindow(*this);
}

}  // namespace kovran
