// Plane geometry on reals: vectors, angles, lines, elliptical arcs, and the arcs of a
// circular-interpolation statement.
#pragma once

#include <array>
#include <cstdint>

namespace kovran {

/// A point or a vector.
struct TVec {
  double X = 0.0;
  double Y = 0.0;
};

/// A line through P with direction D. After NormaliseLine, D has length 1 and
/// P.X·D.Y − P.Y·D.X ≥ 0.
struct TLine {
  TVec P;
  TVec D;
};

/// An elliptical arc, counter-clockwise from StartAngle to EndAngle (radians,
/// parametric angles on the ellipse). RX, RY are the semi-axes before the ellipse is
/// turned by Tilt about its centre. The engine builds only circles (RX = RY, Tilt 0).
struct TArc {
  double CX = 0.0;
  double CY = 0.0;
  double RX = 0.0;
  double RY = 0.0;
  double StartAngle = 0.0;
  double EndAngle = 0.0;
  double Tilt = 0.0;
};

// The angle constants are the six-byte reals nearest to π/2, π and 2π (each exactly
// twice the one before), so angles come out as the stored format computes them.
inline constexpr double Eps = 1e-10;
inline constexpr double HalfPi = 1.5707963267941523;
inline constexpr double Pi = 3.1415926535883045;
inline constexpr double TwoPi = 6.283185307176609;
/// How far (radians) an angle may lie outside an arc and still count as on it.
inline constexpr double kArcAngleTolerance = 0.003;

TVec VecSub(TVec a, TVec b);
TVec VecAdd(TVec a, TVec b);
void VecScale(TVec& v, double k);
/// V turned 90° clockwise: (V.Y, −V.X).
TVec Perpendicular(TVec v);
double RadToDeg(double a);
/// The direction of (DX, DY) in [0, 2π); 0 for a vector shorter than Eps on both axes.
double VectorAngle(double dx, double dy);

/// a mod 360 into 0..359.
void NormaliseDegrees(std::int16_t& a);
/// Both into 0..359, then b + 360 when b ≤ a: so a < b ≤ a + 360.
void NormaliseDegreePair(std::int16_t& a, std::int16_t& b);
/// Into [0, 2π) (a value just below 0 may come out as 2π itself).
void NormaliseAngle(double& a);
/// Both normalised, then b + 2π when b − a ≤ Eps: a zero or negative span is a turn more.
void NormaliseAnglePair(double& a, double& b);
/// Whether angle a lies on the counter-clockwise arc from start to end, within
/// kArcAngleTolerance.
bool InArc(double start, double end, double a);

/// Turns (X, Y) counter-clockwise by a.
void Rotate(double& x, double& y, double a);
double Hypot(double a, double b);
double Distance(double x1, double y1, double x2, double y2);
double PointDistance(TVec p, TVec q);

/// Solves A·t² + B·t + C = 0. Returns 2 (two roots), 1 (one double root, written to
/// both), 0 (none), or −1 when the equation is linear (its root in both). T1 and T2
/// are 0 unless written.
int SolveQuadratic(double a, double b, double c, double& t1, double& t2);
void SwapReals(double& a, double& b);

/// Makes D a unit vector, its sign as TLine requires; false (and D = 0) when D is
/// shorter than Eps.
bool NormaliseLine(TLine& l);
/// Signed distance of Q from a normalised line.
double LineDistance(const TLine& l, TVec q);

/// The offset of parametric angle a on an untilted ellipse: (RX·cos a, RY·sin a).
void EllipseOffset(double rx, double ry, double a, double& dx, double& dy);
/// The parametric angle of the point (X, Y) (relative to the centre) on the untilted ellipse.
double EllipseAngle(double x, double y, const TArc& arc);
/// Into the frame with origin O turned by a, and back.
void ToLocal(TVec& p, TVec o, double a);
void ToWorld(TVec& p, TVec o, double a);
/// P := L.P + L.D·t.
void PointOnLine(const TLine& l, TVec& p, double t);
/// The points (0, 1 or 2, in the order of the line's parameter roots) where the
/// normalised line meets the arc; P1 and P2 are (0, 0) unless found.
int IntersectLineArc(TLine l, const TArc& arc, TVec& p1, TVec& p2);

/// Rounded half away from zero when |x| < 32767, else 32767 or −32767 by the sign
/// (never −32768); NaN gives 0.
std::int16_t RealToInt(double x);
std::int16_t AtLeastOne(std::int16_t n);
/// Limits n to Hi, then to Lo (Lo wins when Lo > Hi).
void ClampInt(std::int16_t& n, std::int16_t lo, std::int16_t hi);

/// The arcs (0, 1 or 2) that a circular-interpolation statement from S to E with the
/// centre offset IJ (from S) describes. With MultiQuadrant, a centre more than Tol off
/// the chord's bisector is replaced by the points of the bisector at distance |IJ|
/// from S (two arcs, or none when |IJ| is shorter than half the chord). The angles are
/// not yet oriented: every arc goes through OrientArc before use.
int ArcsFromIJ(TVec s, TVec e, TVec ij, double tol, bool multiQuadrant, std::array<TArc, 2>& arcs);
/// Orients the angles for Interp 1 (clockwise) or any other (counter-clockwise) so the
/// arc runs counter-clockwise from StartAngle to EndAngle > StartAngle; without
/// MultiQuadrant the arc is then cut to the quadrant in which it started (a start
/// within Eps of a quadrant boundary counts as on it).
void OrientArc(TArc& arc, bool multiQuadrant, int interp);

}  // namespace kovran
