// The interpretation of parsed statements: the modal state of one reading of a Gerber
// file and the rules by which each statement changes it and moves the current point.
// Every pass (extent, drawing, DXF) applies these same rules and supplies only its hooks.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "gerber/geometry.h"
#include "gerber/gerber_statement.h"

namespace kovran {

/// Interp values.
inline constexpr std::uint8_t kLinear = 0;
inline constexpr std::uint8_t kClockwise = 1;
inline constexpr std::uint8_t kCounterClockwise = 2;

/// A coordinate of the reading state, compared bit for bit: 0 and -0 differ, as they
/// may in what follows. Reads and writes as the double it holds.
struct BitExact {
  double Value = 0.0;
  constexpr BitExact(double value = 0.0) : Value(value) {}  // NOLINT: stands for a double
  constexpr operator double() const { return Value; }       // NOLINT
  friend constexpr bool operator==(BitExact a, BitExact b) {
    return std::bit_cast<std::uint64_t>(a.Value) == std::bit_cast<std::uint64_t>(b.Value);
  }
};

/// Modal state of one reading, besides the converter's CurX, CurY and Incremental.
/// Coordinates are in the units of the pass's frame.
struct TPassState {
  bool MultiQuadrant = false;     // G75; false is G74, single-quadrant arcs
  std::uint8_t Interp = kLinear;  // of the statement being interpreted only
  bool DrawMode = false;          // exposure on: coordinate moves draw
  bool FlashMode = false;         // the statement flashes at the current point
  BitExact OriginX = 0.0;         // set by M30, added to absolute coordinates
  BitExact OriginY = 0.0;
  BitExact PrevX = 0.0;  // current point at the end of the previous statement
  BitExact PrevY = 0.0;

  bool operator==(const TPassState&) const = default;
};

/// The whole modal state of a reading at a statement boundary: what the next statements'
/// interpretation depends on. Equal states are equal in every field, bit for bit, so a
/// field added here is compared without further ado. The chunk readers of the extent
/// pass vary the fields that statements set again (current and previous point, draw
/// and flash mode: Varied in chunk_start.cpp) and take the others as guessed, which
/// the pass then checks; a new field that statements set again belongs in Varied too.
struct TReadingState {
  TPassState Pass;
  BitExact CurX = 0.0;
  BitExact CurY = 0.0;
  bool Incremental = false;

  bool operator==(const TReadingState&) const = default;
};

/// How a pass turns Gerber coordinates into its own: value × Scale + offset.
struct TFrame {
  double Scale = 1.0;
  double OffsetX = 0.0;
  double OffsetY = 0.0;
};

/// What a statement gives the draw rule: the segment runs from the pass state's
/// (PrevX, PrevY) to the current point; with arcs, those replace it. Each arc runs
/// counter-clockwise with 0 ≤ StartAngle < 2π and StartAngle < EndAngle ≤ StartAngle + 2π.
struct TMotion {
  bool Moved = false;  // the statement had an X or a Y word
  int ArcCount = 0;    // 0, 1 or 2
  std::array<TArc, 2> Arcs{};
};

/// The places where a pass acts on a statement. Each is called at its step of the
/// interpretation; the defaults do nothing.
class InterpretationHooks {
 public:
  virtual ~InterpretationHooks() = default;
  /// An aperture select (D10 and above), before the modes are switched off.
  virtual void SelectAperture(std::int16_t /*dCode*/) {}
  /// D01, before the draw mode is switched on.
  virtual void SelectTraceLayer() {}
  /// D03 or G55, after the flash mode is switched on.
  virtual void SelectPadLayer() {}
  /// Every statement, after its move; the hook decides by DrawMode and the motion.
  virtual void DrawRule(const TMotion& /*motion*/) {}
  /// Every statement while FlashMode is on, after the draw rule.
  virtual void FlashRule() {}
};

/// The interpretation of one reading. It works on the converter's current point and
/// Incremental flag (bound at construction, so the writers always see them current)
/// and keeps the rest of the modal state itself.
class StatementInterpreter {
 public:
  /// FlashNFly: a D03 keeps flashing at every following point until a D01, D02 or an
  /// aperture select (setting bit FlashNFlyAllowed).
  StatementInterpreter(double& curX, double& curY, bool& incremental, TFrame frame, bool flashNFly);

  /// The start of a reading: Incremental false, the current and previous point at
  /// (X, Y), origin 0, single-quadrant, linear, no draw or flash mode.
  void Start(double x, double y);

  /// Applies one parsed statement: G word, M30 origin, D word and modes, the move, the
  /// arcs, then the hooks' draw and flash rules; the current point becomes the previous.
  void Interpret(const TGerberStatement& stmt, InterpretationHooks& hooks);

  const TPassState& State() const { return state_; }
  TReadingState Snapshot() const { return {state_, curX_, curY_, incremental_}; }
  /// Continues a reading from a state that another reading of the same file had there.
  void Restore(const TReadingState& state);
  const TFrame& Frame() const { return frame_; }

 private:
  std::uint8_t ApplyGCode(const TGerberStatement& stmt);
  void ApplyOrigin(const TGerberStatement& stmt);
  void ApplyApertureSelect(const TGerberStatement& stmt, InterpretationHooks& hooks);
  void ApplyDKind(std::uint8_t dKind, InterpretationHooks& hooks);
  void ApplyMove(const TGerberStatement& stmt);
  void BuildArcs(const TGerberStatement& stmt, TMotion& motion) const;
  static void StartWithinFirstTurn(TArc& arc);

  double& curX_;
  double& curY_;
  bool& incremental_;
  TFrame frame_;
  bool flashNFly_;
  TPassState state_;
};

}  // namespace kovran
