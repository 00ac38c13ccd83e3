#include "gerber/interpretation.h"

#include <cstdint>

namespace kovran {

namespace {

// The distance (Gerber units) by which a given arc centre may miss the chord's bisector
// and still be taken as it stands.
constexpr double kArcTolerance = 0.6;

// The motions of statements without arcs, nearly all of them. A TMotion clears its two
// arcs when built, which showed in the profile as a block clear per statement; these
// are built once and handed out instead.
constexpr TMotion kStill{};
constexpr TMotion kStraightMove{true, 0, {}};

// Arcs need a circular mode and both centre offsets; BuildArcs relies on that.
bool ArcGiven(const TPassState& state, const TGerberStatement& stmt) {
  return state.Interp != kLinear && stmt.HasI && stmt.HasJ;
}

}  // namespace

StatementInterpreter::StatementInterpreter(double& curX, double& curY, bool& incremental, TFrame frame,
                                           bool flashNFly)
    : curX_(curX), curY_(curY), incremental_(incremental), frame_(frame), flashNFly_(flashNFly) {}

void StatementInterpreter::Start(double x, double y) {
  incremental_ = false;
  curX_ = x;
  curY_ = y;
  state_ = TPassState{};
  state_.PrevX = x;
  state_.PrevY = y;
}

void StatementInterpreter::Restore(const TReadingState& state) {
  state_ = state.Pass;
  curX_ = state.CurX;
  curY_ = state.CurY;
  incremental_ = state.Incremental;
}

void StatementInterpreter::Interpret(const TGerberStatement& stmt, InterpretationHooks& hooks) {
  const std::uint8_t dKind = ApplyGCode(stmt);
  ApplyOrigin(stmt);
  ApplyApertureSelect(stmt, hooks);
  ApplyDKind(dKind, hooks);
  ApplyMove(stmt);
  const bool moved = stmt.HasX || stmt.HasY;
  if (ArcGiven(state_, stmt)) {
    TMotion motion;
    motion.Moved = moved;
    BuildArcs(stmt, motion);
    hooks.DrawRule(motion);
  } else {
    hooks.DrawRule(moved ? kStraightMove : kStill);
  }
  if (state_.FlashMode) hooks.FlashRule();
  state_.PrevX = curX_;
  state_.PrevY = curY_;
  state_.Interp = kLinear;
}

// Returns the statement's D kind, which G55 turns into a flash.
std::uint8_t StatementInterpreter::ApplyGCode(const TGerberStatement& stmt) {
  switch (stmt.G) {
    case 1:
    case 10:
    case 11:
    case 12:
    case 60:
      state_.Interp = kLinear;
      break;
    case 2:
    case 20:
    case 21:
      state_.Interp = kClockwise;
      break;
    case 3:
    case 30:
    case 31:
      state_.Interp = kCounterClockwise;
      break;
    case 55:
      return dkFlash;
    case 74:
      state_.MultiQuadrant = false;
      break;
    case 75:
      state_.MultiQuadrant = true;
      break;
    case 90:
      incremental_ = false;
      break;
    case 91:
      incremental_ = true;
      break;
    default:
      break;  // G04, G54, G70, G71 and every other code: accepted, no effect
  }
  return stmt.DKind;
}

// The origin is kept without the frame's offset, which every absolute coordinate adds
// once anyway: the drawing pass then places a point after M30 exactly where the extent
// pass counted it.
void StatementInterpreter::ApplyOrigin(const TGerberStatement& stmt) {
  if (stmt.M != 30) return;
  state_.OriginX = curX_ - frame_.OffsetX;
  state_.OriginY = curY_ - frame_.OffsetY;
}

void StatementInterpreter::ApplyApertureSelect(const TGerberStatement& stmt, InterpretationHooks& hooks) {
  if (stmt.D <= 9) return;
  hooks.SelectAperture(stmt.D);
  state_.FlashMode = false;
  state_.DrawMode = false;
}

void StatementInterpreter::ApplyDKind(std::uint8_t dKind, InterpretationHooks& hooks) {
  switch (dKind) {
    case dkDraw:
      hooks.SelectTraceLayer();
      state_.FlashMode = false;
      state_.DrawMode = true;
      break;
    case dkMove:
      state_.FlashMode = false;
      state_.DrawMode = false;
      break;
    default:
      break;
  }
  if (dKind == dkFlash) {
    state_.FlashMode = true;
    state_.DrawMode = false;
    hooks.SelectPadLayer();
  } else if (!flashNFly_) {
    state_.FlashMode = false;
  }
}

void StatementInterpreter::ApplyMove(const TGerberStatement& stmt) {
  const double s = frame_.Scale;
  if (stmt.HasX) curX_ = incremental_ ? curX_ + stmt.X * s : stmt.X * s + state_.OriginX + frame_.OffsetX;
  if (stmt.HasY) curY_ = incremental_ ? curY_ + stmt.Y * s : stmt.Y * s + state_.OriginY + frame_.OffsetY;
}

void StatementInterpreter::BuildArcs(const TGerberStatement& stmt, TMotion& motion) const {
  const double s = frame_.Scale;
  motion.ArcCount = ArcsFromIJ({state_.PrevX, state_.PrevY}, {curX_, curY_}, {stmt.I * s, stmt.J * s},
                               kArcTolerance * s, state_.MultiQuadrant, motion.Arcs);
  for (int k = 0; k < motion.ArcCount; ++k) {
    OrientArc(motion.Arcs[k], state_.MultiQuadrant, state_.Interp);
    StartWithinFirstTurn(motion.Arcs[k]);
  }
}

// The single-quadrant cut of a clockwise arc can leave its start a turn or more past 0
// (up to 7π/2), and normalising may leave it at 2π itself. Whole turns come off both
// angles, so every writer gets 0 ≤ StartAngle < 2π with the span unchanged. The
// subtraction is exact for angles below 4π.
void StatementInterpreter::StartWithinFirstTurn(TArc& arc) {
  while (arc.StartAngle >= TwoPi) {
    arc.StartAngle -= TwoPi;
    arc.EndAngle -= TwoPi;
  }
}

}  // namespace kovran
