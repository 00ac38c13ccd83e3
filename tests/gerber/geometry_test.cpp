// Plane geometry: one table of the operations' edge cases, then the arcs of circular
// interpolation.
#include "gerber/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/real48.h"

namespace kovran {
namespace {

using Values = std::vector<double>;

// A double keeps more mantissa bits than the six-byte format, so the round trip returns the value
// as rounded by that format. Comparing with a raw std::acos result would fail on the lost bits.
double Stored(double value) {
  const Real48Bytes bytes = EncodeReal48(value);
  return DecodeReal48(bytes.data());
}

// The comparisons are exact on purpose. Doubling a binary floating-point value changes only its
// exponent, so 2 * HalfPi must equal Pi to the last bit, even after rounding to six bytes.
TEST(Geometry, AngleConstantsAreTheStoredSixByteValues) {
  EXPECT_EQ(HalfPi, Stored(std::acos(-1.0) / 2));
  EXPECT_EQ(Pi, Stored(std::acos(-1.0)));
  EXPECT_EQ(TwoPi, Stored(2 * std::acos(-1.0)));
  EXPECT_EQ(Pi, 2 * HalfPi);
  EXPECT_EQ(TwoPi, 2 * Pi);
}

// Turns a yes/no result into a number, so that it fits the same row of doubles as counts and
// coordinates.
double Flag(bool b) { return b ? 1.0 : 0.0; }

// NormaliseDegrees changes its argument in place, so this helper and those below take their inputs
// by value and return the changed copies.
Values Degrees(std::int16_t a) {
  NormaliseDegrees(a);
  return {double(a)};
}

// The second angle ends up above the first by at most one full turn. Equal angles count as a whole
// circle: 90 and 90 become 90 and 450, while 350 and 10 become 350 and 370.
Values DegreePair(std::int16_t a, std::int16_t b) {
  NormaliseDegreePair(a, b);
  return {double(a), double(b)};
}

// The normalised range includes 0 but not TwoPi: an input of exactly one turn comes back as 0.
Values Angle(double a) {
  NormaliseAngle(a);
  return {a};
}

// Works as for degrees, but with a tolerance: ends only 1e-11 apart still count as equal, and the
// second is moved on by TwoPi.
Values AnglePair(double a, double b) {
  NormaliseAnglePair(a, b);
  return {a, b};
}

Values Quadratic(double a, double b, double c) {
  // The -99 marks show whether the outputs are written. With no root, as for (1, 0, 1), both must
  // come back as 0.
  double t1 = -99, t2 = -99;
  // A count of -1 marks the linear case: 0, 2, -4 means 2t - 4 = 0, and both outputs hold the root
  // 2. With two roots the larger comes first, so 1, -3, 2 gives 2 and then 1.
  const int n = SolveQuadratic(a, b, c, t1, t2);
  return {double(n), t1, t2};
}

Values Clamp(std::int16_t n, std::int16_t lo, std::int16_t hi) {
  ClampInt(n, lo, hi);
  return {double(n)};
}

Values Rotated(double x, double y, double a) {
  Rotate(x, y, a);
  return {x, y};
}

// Only the success flag and the direction are returned; what happens to the point P isn't checked
// here.
Values Normalised(TLine l) {
  const bool ok = NormaliseLine(l);
  return {Flag(ok), l.D.X, l.D.Y};
}

Values Intersections(TLine l, const TArc& arc) {
  // As with the roots, -99 exposes an output left alone: the rows expect 0 in the place of each
  // point that wasn't found.
  TVec p1{-99, -99}, p2{-99, -99};
  const int n = IntersectLineArc(l, arc, p1, p2);
  return {double(n), p1.X, p1.Y, p2.X, p2.Y};
}

Values LocalAndBack(TVec p, TVec o, double a) {
  ToLocal(p, o, a);
  // The local coordinates must be copied before ToWorld runs, because it overwrites p with the way
  // back.
  const Values local{p.X, p.Y};
  ToWorld(p, o, a);
  return {local[0], local[1], p.X, p.Y};
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Height at which the line x = 1 meets a circle of radius 2 about the origin: the square root of 4
// - 1.
const double kRoot3 = std::sqrt(3.0);

// Each row flattens its results into a list of doubles, so one loop with one tolerance can check
// angles, flags, counts and points alike.
TEST(Geometry, EdgeCases) {
  struct Row {
    std::string input;
    // Runs only when the loop reaches the row. Some of the lambdas capture the local arcs by
    // reference, so the table must not outlive this test.
    std::function<Values()> compute;
    Values expected;
  };
  // The fields are centre, the two radii, start angle, end angle and tilt. This one is the upper
  // half of a circle of radius 2 about the origin.
  const TArc unitHalf{0, 0, 2, 2, 0, Pi, 0};
  const TArc tiltedEllipse{0, 0, 2, 1, 0, TwoPi, HalfPi};  // long axis turned upright
  // Some limits these rows pin down: InArc accepts an angle 0.002 past the end but not 0.004 past
  // it, nor 0.002 before the start. RealToInt rounds halves away from zero, stops at 32767 and
  // -32767, and turns NaN into 0. NormaliseDegrees must cope with the lowest 16-bit value: -32768
  // plus 92 turns of 360 is 352.
  const Row rows[] = {
      {"VectorAngle(0, 1)", [] { return Values{VectorAngle(0, 1)}; }, {Pi / 2}},
      {"VectorAngle(0, -1)", [] { return Values{VectorAngle(0, -1)}; }, {3 * Pi / 2}},
      {"VectorAngle(-1, 0)", [] { return Values{VectorAngle(-1, 0)}; }, {Pi}},
      {"VectorAngle(1, -1)", [] { return Values{VectorAngle(1, -1)}; }, {7 * Pi / 4}},
      {"VectorAngle(-1, -1)", [] { return Values{VectorAngle(-1, -1)}; }, {5 * Pi / 4}},
      {"VectorAngle(0, 0)", [] { return Values{VectorAngle(0, 0)}; }, {0}},
      {"VectorAngle(1e-11, 5)", [] { return Values{VectorAngle(1e-11, 5)}; }, {Pi / 2}},
      {"VectorAngle(1e-11, -1e-11)", [] { return Values{VectorAngle(1e-11, -1e-11)}; }, {0}},
      {"RadToDeg(Pi)", [] { return Values{RadToDeg(Pi)}; }, {180}},
      {"NormaliseDegrees(-90)", [] { return Degrees(-90); }, {270}},
      {"NormaliseDegrees(-360)", [] { return Degrees(-360); }, {0}},
      {"NormaliseDegrees(725)", [] { return Degrees(725); }, {5}},
      {"NormaliseDegrees(-32768)", [] { return Degrees(-32768); }, {352}},
      {"NormaliseDegreePair(90, 90)", [] { return DegreePair(90, 90); }, {90, 450}},
      {"NormaliseDegreePair(350, 10)", [] { return DegreePair(350, 10); }, {350, 370}},
      {"NormaliseDegreePair(-10, 0)", [] { return DegreePair(-10, 0); }, {350, 360}},
      {"NormaliseDegreePair(10, 350)", [] { return DegreePair(10, 350); }, {10, 350}},
      {"NormaliseAngle(-HalfPi)", [] { return Angle(-HalfPi); }, {3 * HalfPi}},
      {"NormaliseAngle(5 Pi)", [] { return Angle(5 * Pi); }, {Pi}},
      {"NormaliseAngle(TwoPi)", [] { return Angle(TwoPi); }, {0}},
      {"NormaliseAnglePair(1, 1)", [] { return AnglePair(1, 1); }, {1, 1 + TwoPi}},
      {"NormaliseAnglePair(1, 1 + 1e-11)", [] { return AnglePair(1, 1 + 1e-11); }, {1, 1 + 1e-11 + TwoPi}},
      {"NormaliseAnglePair(3, 1)", [] { return AnglePair(3, 1); }, {3, 1 + TwoPi}},
      {"NormaliseAnglePair(1, 3)", [] { return AnglePair(1, 3); }, {1, 3}},
      {"InArc(0, 2Pi, -10)", [] { return Values{Flag(InArc(0, TwoPi, -10))}; }, {1}},
      {"InArc(0, 2Pi, 0)", [] { return Values{Flag(InArc(0, TwoPi, 0))}; }, {1}},
      {"InArc(0, 2Pi, 3Pi)", [] { return Values{Flag(InArc(0, TwoPi, 3 * Pi))}; }, {1}},
      {"InArc(0, 2Pi, -1e-17)", [] { return Values{Flag(InArc(0, TwoPi, -1e-17))}; }, {1}},
      {"InArc(0, HalfPi, HalfPi + 0.002)",
       [] { return Values{Flag(InArc(0, HalfPi, HalfPi + 0.002))}; },
       {1}},
      {"InArc(0, HalfPi, HalfPi + 0.004)",
       [] { return Values{Flag(InArc(0, HalfPi, HalfPi + 0.004))}; },
       {0}},
      {"InArc(0, HalfPi, -0.002)", [] { return Values{Flag(InArc(0, HalfPi, -0.002))}; }, {0}},
      {"InArc(3 HalfPi, HalfPi, 0.1) wraps",
       [] { return Values{Flag(InArc(3 * HalfPi, HalfPi, 0.1))}; },
       {1}},
      {"InArc(3 HalfPi, HalfPi, Pi)", [] { return Values{Flag(InArc(3 * HalfPi, HalfPi, Pi))}; }, {0}},
      {"SolveQuadratic(1, -3, 2)", [] { return Quadratic(1, -3, 2); }, {2, 2, 1}},
      {"SolveQuadratic(0, 2, -4)", [] { return Quadratic(0, 2, -4); }, {-1, 2, 2}},
      {"SolveQuadratic(1, 0, 1)", [] { return Quadratic(1, 0, 1); }, {0, 0, 0}},
      {"SolveQuadratic(1, -2, 1)", [] { return Quadratic(1, -2, 1); }, {1, 1, 1}},
      {"SolveQuadratic(0, 0, 5)", [] { return Quadratic(0, 0, 5); }, {0, 0, 0}},
      {"RealToInt(1e5)", [] { return Values{double(RealToInt(1e5))}; }, {32767}},
      {"RealToInt(-1e6)", [] { return Values{double(RealToInt(-1e6))}; }, {-32767}},
      {"RealToInt(2.5)", [] { return Values{double(RealToInt(2.5))}; }, {3}},
      {"RealToInt(-2.5)", [] { return Values{double(RealToInt(-2.5))}; }, {-3}},
      {"RealToInt(32766.6)", [] { return Values{double(RealToInt(32766.6))}; }, {32767}},
      {"RealToInt(-32767)", [] { return Values{double(RealToInt(-32767))}; }, {-32767}},
      {"RealToInt(-inf)", [] { return Values{double(RealToInt(-kInf))}; }, {-32767}},
      {"RealToInt(NaN)", [] { return Values{double(RealToInt(kNaN))}; }, {0}},
      {"AtLeastOne(0)", [] { return Values{double(AtLeastOne(0))}; }, {1}},
      {"AtLeastOne(-5)", [] { return Values{double(AtLeastOne(-5))}; }, {1}},
      {"AtLeastOne(7)", [] { return Values{double(AtLeastOne(7))}; }, {7}},
      {"ClampInt(8001, 10, 8000)", [] { return Clamp(8001, 10, 8000); }, {8000}},
      {"ClampInt(3, 10, 8000)", [] { return Clamp(3, 10, 8000); }, {10}},
      {"ClampInt(5, 10, 1): Lo wins", [] { return Clamp(5, 10, 1); }, {10}},
      {"Rotate(1, 0, HalfPi)", [] { return Rotated(1, 0, HalfPi); }, {0, 1}},
      {"Rotate(1, 1, -Pi)", [] { return Rotated(1, 1, -Pi); }, {-1, -1}},
      {"Perpendicular(3, 4)",
       [] {
         // A quarter turn clockwise that keeps the length: (3, 4) becomes (4, -3), both of length
         // 5.
         const TVec v = Perpendicular({3, 4});
         return Values{v.X, v.Y};
       },
       {4, -3}},
      {"Distance(1, 1, 4, 5)", [] { return Values{Distance(1, 1, 4, 5)}; }, {5}},
      {"NormaliseLine(P (5, 0), D (0, -10))",
       [] {
         // A line has no sense of travel, so a downward direction is flipped: (0, -10) and (0, 10)
         // both become (0, 1).
         return Normalised({{5, 0}, {0, -10}});
       },
       {1, 0, 1}},
      {"NormaliseLine(P (5, 0), D (0, 10))",
       [] {
         return Normalised({{5, 0}, {0, 10}});
       },
       {1, 0, 1}},
      {"NormaliseLine(P (0, 0), D (-3, 4))",
       [] {
         // The length is 5, giving (-0.6, 0.8). The negative X stays, as the direction already
         // points upward.
         return Normalised({{0, 0}, {-3, 4}});
       },
       {1, -0.6, 0.8}},
      {"NormaliseLine(D (1e-11, 0))",
       [] {
         // A direction this short counts as no direction: the call reports failure and sets it to
         // zero instead of dividing by a tiny length.
         return Normalised({{5, 5}, {1e-11, 0}});
       },
       {0, 0, 0}},
      {"LineDistance(x = 5 upward, (8, 3))",
       [] {
         // The distance is measured across the line: 8 - 5 = 3. The point's height of 3 lies along
         // the line and adds nothing.
         return Values{LineDistance({{5, 0}, {0, 1}}, {8, 3})};
       },
       {3}},
      {"EllipseOffset(2, 1, HalfPi)",
       [] {
         double dx, dy;
         EllipseOffset(2, 1, HalfPi, dx, dy);
         return Values{dx, dy};
       },
       {0, 1}},
      {"EllipseAngle(1, 1) on RX 2, RY 1",
       [] {
         // This is the ellipse's parameter angle, not the direction of the point. Dividing by the
         // radii turns (1, 1) into (0.5, 1), whose angle is atan(2), whereas the plain direction
         // would be Pi / 4.
         return Values{EllipseAngle(1, 1, {0, 0, 2, 1, 0, 0, 0})};
       },
       {std::atan(2.0)}},
      {"ToLocal and ToWorld of (3, 4) about (1, 1) by HalfPi",
       [] {
         // The offset from the origin (1, 1) is (2, 3); turning it back by a quarter gives (3,
         // -2). The return trip must restore (3, 4).
         return LocalAndBack({3, 4}, {1, 1}, HalfPi);
       },
       {3, -2, 3, 4}},
      {"IntersectLineArc(x = 1, upper half circle R 2)",
       [&] {
         // The line crosses the full circle at kRoot3 and -kRoot3, but the lower point is outside
         // the half circle, so one remains and moves into the first output.
         return Intersections({{1, 0}, {0, 1}}, unitHalf);
       },
       {1, 1, kRoot3, 0, 0}},
      {"IntersectLineArc(x = 3, upper half circle R 2)",
       [&] {
         return Intersections({{3, 0}, {0, 1}}, unitHalf);
       },
       {0, 0, 0, 0, 0}},
      {"IntersectLineArc(y = 0, ellipse 2 x 1 tilted upright)",
       [&] {
         // The tilt puts the radius of 1 along X, so the hits are at 1 and -1, not 2 and -2. The
         // point further along the line's direction comes first.
         return Intersections({{0, 0}, {1, 0}}, tiltedEllipse);
       },
       {2, 1, 0, -1, 0}},
  };
  for (const Row& row : rows) {
    const Values got = row.compute();
    // Guards the indexing below. A mismatch here ends the whole test, so later rows aren't run.
    ASSERT_EQ(got.size(), row.expected.size()) << row.input;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], row.expected[i], 1e-9) << row.input << ", value " << i;
  }
}

struct ArcRow {
  std::string input;
  // The arc's start and end, and the centre as an offset from the start.
  TVec s, e, ij;
  bool multiQuadrant;
  std::vector<TArc> expected;  // centre, radius and the unoriented angles
};

void ExpectArcs(const ArcRow& row) {
  std::array<TArc, 2> arcs;
  arcs.fill({7, 7, 7, 7, 7, 7, 7});  // every slot is reset, filled or not
  const int n = ArcsFromIJ(row.s, row.e, row.ij, 0.6, row.multiQuadrant, arcs);
  // A wrong count leaves only this helper, so the caller goes on with its next row.
  ASSERT_EQ(n, static_cast<int>(row.expected.size())) << row.input;
  for (std::size_t k = 0; k < arcs.size(); ++k) {
    // Slots beyond the returned count must equal a default TArc.
    const TArc want = k < row.expected.size() ? row.expected[k] : TArc{};
    const TArc& got = arcs[k];
    const double gotValues[] = {got.CX, got.CY, got.RX, got.RY, got.StartAngle, got.EndAngle, got.Tilt};
    const double wantValues[] = {want.CX,         want.CY,       want.RX,  want.RY,
                                 want.StartAngle, want.EndAngle, want.Tilt};
    for (int i = 0; i < 7; ++i)
      EXPECT_NEAR(gotValues[i], wantValues[i], 1e-9) << row.input << ", arc " << k << ", field " << i;
  }
}

TEST(ArcsFromIJ, CentreFromTheStatementOrFromTheBisector) {
  // r34 and r73 are the distances from the start to the centres (5, 3) and (8, 3). r48 is how far
  // a centre at distance r73 from both ends lies from the chord's middle: 73 - 25 = 48.
  const double r34 = std::sqrt(34.0), r73 = std::sqrt(73.0), r48 = std::sqrt(48.0);
  // The chord runs from (0, 0) to (10, 0), so its bisector is x = 5. In multi-quadrant mode a
  // centre further off than the tolerance of 0.6 gives way to the two points on the bisector with
  // the same radius, and none exists if that radius is below 5. Single-quadrant mode skips this
  // check and keeps the given centre.
  const ArcRow rows[] = {
      {"half circle, centre on the chord", {0, 0}, {10, 0}, {5, 0}, true, {{5, 0, 5, 5, Pi, 0, 0}}},
      {"centre on the bisector",
       {0, 0},
       {10, 0},
       {5, 3},
       true,
       {{5, 3, r34, r34, VectorAngle(-5, -3), VectorAngle(5, -3), 0}}},
      {"centre 0.5 off the bisector, within Tol",
       {0, 0},
       {10, 0},
       {5.5, 3},
       true,
       {{5.5, 3, std::hypot(5.5, 3), std::hypot(5.5, 3), VectorAngle(-5.5, -3), VectorAngle(4.5, -3), 0}}},
      {"centre 3 off the bisector: both points at R from S",
       {0, 0},
       {10, 0},
       {8, 3},
       true,
       {{5, r48, r73, r73, VectorAngle(-5, -r48), VectorAngle(5, -r48), 0},
        {5, -r48, r73, r73, VectorAngle(-5, r48), VectorAngle(5, r48), 0}}},
      {"R shorter than half the chord", {0, 0}, {10, 0}, {1, 2}, true, {}},
      {"start equals end, multi-quadrant", {3, 3}, {3, 3}, {5, 0}, true, {}},
      {"start equals end, single quadrant", {0, 0}, {0, 0}, {5, 0}, false, {{5, 0, 5, 5, Pi, Pi, 0}}},
      {"single quadrant keeps an off-bisector centre",
       {0, 0},
       {10, 0},
       {8, 3},
       false,
       {{8, 3, r73, r73, VectorAngle(-8, -3), VectorAngle(2, -3), 0}}},
  };
  for (const ArcRow& row : rows) ExpectArcs(row);
}

// The result always runs counter-clockwise from start to end, so a clockwise arc has its ends
// swapped. Single-quadrant mode then cuts it to the quadrant where the travel begins: 100° to 10°
// clockwise becomes 10° to 100°, and as travel begins at 100°, the part from 90° to 100° remains.
TEST(OrientArc, TurnsAndClipsTheAngles) {
  const double deg = Pi / 180;
  struct Row {
    std::string input;
    double start, end;
    bool multiQuadrant;
    // 1 means clockwise; the rows with 0 and 2 both run counter-clockwise.
    int interp;
    double wantStart, wantEnd;
  };
  const Row rows[] = {
      {"lower half, counter-clockwise", Pi, 0, true, 2, Pi, TwoPi},
      {"upper half, clockwise", Pi, 0, true, 1, 0, Pi},
      {"zero span, single quadrant, counter-clockwise", Pi, Pi, false, 2, Pi, 3 * HalfPi},
      {"zero span, single quadrant, clockwise", Pi, Pi, false, 1, 5 * HalfPi, 6 * HalfPi},
      // A clockwise arc starting on a quadrant boundary keeps that quadrant: from 90°
      // to just below 0°, and from 90° past 0° to -30°.
      {"90° to 0° less a rounding error, clockwise", HalfPi, TwoPi - 1e-14, false, 1, TwoPi, TwoPi + HalfPi},
      {"90° to -30° clockwise", HalfPi, -30 * deg, false, 1, TwoPi, TwoPi + HalfPi},
      {"0° less a rounding error to 100°, counter-clockwise", -1e-14, 100 * deg, false, 2, TwoPi - 1e-14,
       TwoPi + HalfPi},
      {"10° to 100° counter-clockwise ends at the quadrant", 10 * deg, 100 * deg, false, 2, 10 * deg,
       90 * deg},
      {"100° to 10° clockwise starts at the quadrant", 100 * deg, 10 * deg, false, 1, 90 * deg, 100 * deg},
      {"10° to 80° stays", 10 * deg, 80 * deg, false, 2, 10 * deg, 80 * deg},
      {"80° to 10° clockwise stays", 80 * deg, 10 * deg, false, 1, 10 * deg, 80 * deg},
      {"0° to 90° counter-clockwise stays", 0, HalfPi, false, 0, 0, HalfPi},
      {"350° to 20° counter-clockwise", 350 * deg, 20 * deg, false, 2, 350 * deg, 360 * deg},
      {"-90° to 45° multi-quadrant", -HalfPi, 45 * deg, true, 2, 3 * HalfPi, 405 * deg},
  };
  for (const Row& row : rows) {
    TArc arc{0, 0, 1, 1, row.start, row.end, 0};
    OrientArc(arc, row.multiQuadrant, row.interp);
    EXPECT_NEAR(arc.StartAngle, row.wantStart, 1e-9) << row.input;
    EXPECT_NEAR(arc.EndAngle, row.wantEnd, 1e-9) << row.input;
  }
}

TEST(OrientArc, HugeAndNaNAnglesStayInFloatingPoint) {
  // Unreadable coordinates can reach the arcs as huge or NaN values; nothing may be
  // converted to an integer on the way (the sanitizer build checks it).
  for (const double angle : {kNaN, kInf, -kInf, 1e300, -1e300}) {
    // Both directions are needed because the clockwise case swaps the ends, which puts the odd
    // angle in the other field.
    for (const int interp : {1, 2}) {
      TArc arc{0, 0, 1, 1, angle, 1.0, 0};
      OrientArc(arc, false, interp);
      if (std::isfinite(angle)) {  // normalised like any other angle
        EXPECT_TRUE(arc.StartAngle >= 0 && arc.StartAngle < arc.EndAngle && arc.EndAngle < 2 * TwoPi)
            << angle << " " << interp << ": " << arc.StartAngle << " " << arc.EndAngle;
      } else {
        // An infinite angle has no remainder within a turn, so it too must end as NaN. Either
        // field may hold it, depending on the swap.
        EXPECT_TRUE(std::isnan(arc.StartAngle) || std::isnan(arc.EndAngle)) << angle << " " << interp;
      }
    }
  }
  std::array<TArc, 2> arcs;
  // Squaring 1e308 overflows to infinity, so no exact count is expected, only one that fits the
  // array of two.
  const int n = ArcsFromIJ({0, 0}, {1e308, 1e308}, {1e308, -1e308}, 0.6, true, arcs);
  EXPECT_GE(n, 0);
  EXPECT_LE(n, 2);
}

}  // namespace
}  // namespace kovran
