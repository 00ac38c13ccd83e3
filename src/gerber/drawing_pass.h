// DrawingRules: what a writer makes of the draws and flashes of a drawing pass, and
// PrimitiveRules, the standard ones (the pass, one reading of the file that turns each
// statement into output, is ConversionDriver::DrawingPass).
#pragma once

#include <cstdint>

#include "gerber/converter.h"
#include "gerber/dcode_table.h"
#include "gerber/interpretation.h"

namespace kovran {

/// What a writer makes of a statement's motion and of a due flash. The pass itself
/// reads, interprets, selects the apertures and the layers; the rules only draw.
/// ConversionDriver::DrawingPass without rules of the writer's uses the rules that hand
/// every straight draw, arc and flash to the writer's primitives.
class DrawingRules {
 public:
  virtual ~DrawingRules() = default;
  /// Every statement, after its move (the motion's end is the converter's current point).
  virtual void Draw(const TPassState& state, const TMotion& motion, const TApertureInForce& aperture) = 0;
  /// A due flash at the converter's current point, after Draw.
  virtual void Flash(const TApertureInForce& aperture) = 0;
};

/// The standard rules: every straight draw, arc and flash to Writer's primitives, as
/// the mode asks, at the current point (CurX, CurY) of the reading they serve.
class PrimitiveRules : public DrawingRules {
 public:
  PrimitiveRules(PrimitiveWriter& writer, const double& curX, const double& curY, std::uint8_t mode)
      : writer_(writer), curX_(curX), curY_(curY), mode_(mode) {}

  void Draw(const TPassState& state, const TMotion& motion, const TApertureInForce& aperture) override;
  void Flash(const TApertureInForce& aperture) override;

 private:
  PrimitiveWriter& writer_;
  const double& curX_;
  const double& curY_;
  std::uint8_t mode_;
};

/// The writer at a drawing pass's start: on the trace layer, the Gerber file read again
/// from its start, the indicator reset, no aperture in force. A failed reopening aborts:
/// the pass would read nothing and the writer finish as if it had drawn everything.
void RewindForDrawing(TConverter& converter);

/// The aperture selects of one drawing pass: each D-code is looked up in UsedApertures
/// once (the table does not change while the file is drawn), and every select sets the
/// converter's aperture in force.
class ApertureSelects {
 public:
  explicit ApertureSelects(TConverter& converter) : converter_(converter) {}

  TApertureInForce Select(std::int16_t dCode) {
    if (const TApertureInForce* known = kept_.Find(dCode)) {
      converter_.UseApertureInForce(*known);
      return *known;
    }
    const TApertureInForce aperture = converter_.SelectApertureInForce(dCode);
    kept_.Add(dCode, aperture);
    return aperture;
  }

 private:
  TConverter& converter_;
  DCodeTable<TApertureInForce> kept_;
};

}  // namespace kovran
