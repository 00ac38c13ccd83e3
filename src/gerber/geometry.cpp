// Plane geometry and the arcs of circular interpolation.
#include "gerber/geometry.h"

#include <cmath>
#include <utility>

namespace kovran {

TVec VecSub(TVec a, TVec b) { return {a.X - b.X, a.Y - b.Y}; }

TVec VecAdd(TVec a, TVec b) { return {a.X + b.X, a.Y + b.Y}; }

void VecScale(TVec& v, double k) {
  v.X *= k;
  v.Y *= k;
}

TVec Perpendicular(TVec v) { return {v.Y, -v.X}; }

double RadToDeg(double a) { return a * 180.0 / Pi; }

// atan covers only −π/2 to π/2, so a vector with negative dx gets half a turn added, and a
// negative result a whole one: (−1, −1) gives π/4 + π = 5π/4, (1, −1) gives −π/4 + 2π = 7π/4. A dx
// near 0 is handled apart because dy / dx would blow up.
double VectorAngle(double dx, double dy) {
  double angle = 0.0;
  if (std::fabs(dx) < Eps && std::fabs(dy) < Eps) {
    angle = 0.0;
  } else if (std::fabs(dx) < Eps) {
    angle = dy > 0.0 ? HalfPi : -HalfPi;
  } else {
    angle = std::atan(dy / dx);
    if (dx < 0.0) angle += Pi;
  }
  if (angle < 0.0) angle += TwoPi;
  return angle;
}

void NormaliseDegrees(std::int16_t& a) {
  int degrees = a % 360;  // the remainder keeps the sign of a
  if (degrees < 0) degrees += 360;
  a = static_cast<std::int16_t>(degrees);
}

// 350 and 10 become 350 and 370; 90 and 90 become 90 and 450, a full circle. b reaches at most
// 719.
void NormaliseDegreePair(std::int16_t& a, std::int16_t& b) {
  NormaliseDegrees(a);
  NormaliseDegrees(b);
  if (b <= a) b = static_cast<std::int16_t>(b + 360);
}

void NormaliseAngle(double& a) {
  const double turns = a / TwoPi;
  // Dropping the whole turns keeps the sign: −π/2 is −0.25 turns and is lifted to 3π/2 by the next
  // line.
  a = (turns - std::trunc(turns)) * TwoPi;
  if (a < 0.0) a += TwoPi;
}

void NormaliseAnglePair(double& a, double& b) {
  NormaliseAngle(a);
  NormaliseAngle(b);
  if (b - a <= Eps) b += TwoPi;
}

bool InArc(double start, double end, double a) {
  NormaliseAngle(a);
  NormaliseAnglePair(start, end);
  // An arc that runs past 2π also holds angles counted from 0: on 350° to 370°, the angle 5° is
  // tested as 365°.
  if (end > TwoPi && a < start) a += TwoPi;
  return start - kArcAngleTolerance <= a && a <= end + kArcAngleTolerance;
}

void Rotate(double& x, double& y, double a) {
  const double c = std::cos(a);
  const double s = std::sin(a);
  // Both results need the old x and y, so neither is overwritten until both are computed.
  const double rx = x * c - y * s;
  const double ry = x * s + y * c;
  x = rx;
  y = ry;
}

double Hypot(double a, double b) { return std::hypot(a, b); }

double Distance(double x1, double y1, double x2, double y2) { return Hypot(x2 - x1, y2 - y1); }

double PointDistance(TVec p, TVec q) { return Distance(p.X, p.Y, q.X, q.Y); }

int SolveQuadratic(double a, double b, double c, double& t1, double& t2) {
  t1 = 0.0;
  t2 = 0.0;
  if (std::fabs(a) > Eps) {
    const double bn = b / a;
    const double cn = c / a;
    const double d = bn * bn - 4.0 * cn;
    if (d < 0.0) return 0;
    const double s = std::sqrt(d);
    t1 = (s - bn) / 2.0;
    t2 = -(s + bn) / 2.0;
    // s is not negative, so t1 is the larger root: t² − 3t + 2 gives s = 1, t1 = 2 and t2 = 1.
    return s < Eps ? 1 : 2;
  }
  if (std::fabs(b) > Eps) {
    t1 = t2 = -c / b;
    return -1;
  }
  return 0;
}

void SwapReals(double& a, double& b) { std::swap(a, b); }

bool NormaliseLine(TLine& l) {
  double n = Hypot(l.D.X, l.D.Y);
  if (n > Eps) {
    // A negative n turns D round as well as scaling it: P (0, 1) with D (2, 0) gives 2 here, so D
    // becomes (−1, 0).
    if (l.D.X * l.P.Y - l.D.Y * l.P.X > 0.0) n = -n;
    l.D.X /= n;
    l.D.Y /= n;
    return true;
  }
  l.D = {0.0, 0.0};
  return false;
}

// The cross product is a distance only because D has length 1.
double LineDistance(const TLine& l, TVec q) { return (q.X - l.P.X) * l.D.Y - (q.Y - l.P.Y) * l.D.X; }

void EllipseOffset(double rx, double ry, double a, double& dx, double& dy) {
  dx = rx * std::cos(a);
  dy = ry * std::sin(a);
}

// A point (RX·cos a, RY·sin a) scaled this way becomes RX·RY·(cos a, sin a), whose direction is a
// itself.
double EllipseAngle(double x, double y, const TArc& arc) { return VectorAngle(x * arc.RY, y * arc.RX); }

void ToLocal(TVec& p, TVec o, double a) {
  p = VecSub(p, o);
  Rotate(p.X, p.Y, -a);
}

// Undoes ToLocal, so its steps run in reverse: turn first, then shift.
void ToWorld(TVec& p, TVec o, double a) {
  Rotate(p.X, p.Y, a);
  p = VecAdd(p, o);
}

void PointOnLine(const TLine& l, TVec& p, double t) { p = {l.P.X + l.D.X * t, l.P.Y + l.D.Y * t}; }

int IntersectLineArc(TLine l, const TArc& arc, TVec& p1, TVec& p2) {
  const TVec centre{arc.CX, arc.CY};
  ToLocal(l.P, centre, arc.Tilt);
  Rotate(l.D.X, l.D.Y, -arc.Tilt);

  const double a2 = arc.RX * arc.RX;
  const double b2 = arc.RY * arc.RY;
  const double x0 = l.P.X, y0 = l.P.Y, dx = l.D.X, dy = l.D.Y;
  // In the local frame the ellipse is b²x² + a²y² = a²b²; putting P + t·D into it gives this
  // quadratic in t.
  const double qa = a2 * dy * dy + b2 * dx * dx;
  const double qb = 2.0 * (a2 * y0 * dy + b2 * x0 * dx);
  const double qc = b2 * x0 * x0 + a2 * y0 * y0 - a2 * b2;

  double roots[2] = {0.0, 0.0};
  const int n = SolveQuadratic(qa, qb, qc, roots[0], roots[1]);
  TVec found[2] = {};
  int count = 0;
  // The −1 of a linear equation counts as no point, since the loop then does not run.
  for (int k = 0; k < n; ++k) {
    TVec candidate;
    PointOnLine(l, candidate, roots[k]);
    if (InArc(arc.StartAngle, arc.EndAngle, EllipseAngle(candidate.X, candidate.Y, arc))) {
      ToWorld(candidate, centre, arc.Tilt);
      // Points are packed from the front, so p1 holds the second root's point when the first lies
      // off the arc.
      found[count++] = candidate;
    }
  }
  p1 = found[0];
  p2 = found[1];
  return count;
}

std::int16_t RealToInt(double x) {
  // NaN fails every comparison, so without this test it would reach the last line and give −32767.
  if (std::isnan(x)) return 0;
  if (std::fabs(x) < 32767.0) return static_cast<std::int16_t>(std::round(x));
  return x > 0.0 ? std::int16_t{32767} : std::int16_t{-32767};
}

std::int16_t AtLeastOne(std::int16_t n) { return n >= 1 ? n : std::int16_t{1}; }

void ClampInt(std::int16_t& n, std::int16_t lo, std::int16_t hi) {
  if (n > hi) n = hi;
  if (n < lo) n = lo;
}

namespace {

TArc Circle(TVec centre, double radius, double startAngle, double endAngle) {
  return {centre.X, centre.Y, radius, radius, startAngle, endAngle, 0.0};
}

TArc ArcAround(TVec centre, double radius, TVec s, TVec e) {
  const TVec toStart = VecSub(s, centre);
  const TVec toEnd = VecSub(e, centre);
  return Circle(centre, radius, VectorAngle(toStart.X, toStart.Y), VectorAngle(toEnd.X, toEnd.Y));
}

}  // namespace

// A centre equally far from S and E lies on the chord's bisector, so the distance from that line
// measures how badly IJ fits. From (0, 0) to (2, 0), IJ (1.5, 0) is 0.5 off; with a smaller tol
// and multiQuadrant it gives centres (1, ±1.118), both 1.5 from S. Without multiQuadrant the given
// centre is kept whatever the deviation.
int ArcsFromIJ(TVec s, TVec e, TVec ij, double tol, bool multiQuadrant, std::array<TArc, 2>& arcs) {
  arcs = {};
  TVec middle = VecAdd(s, e);
  VecScale(middle, 0.5);
  TLine bisector{middle, Perpendicular(VecSub(s, e))};
  const bool hasBisector = NormaliseLine(bisector);
  if (!hasBisector && multiQuadrant) return 0;

  const double radius = Hypot(ij.X, ij.Y);
  const TVec centre = VecAdd(s, ij);
  const double deviation = hasBisector ? std::fabs(LineDistance(bisector, centre)) : 0.0;
  if (deviation <= tol || !multiQuadrant) {
    arcs[0] = ArcAround(centre, radius, s, e);
    return 1;
  }

  // The given centre lies off the bisector: take the bisector's points at distance R
  // from S instead, both of them.
  const TArc aroundStart = Circle(s, radius, 0.0, TwoPi);
  TVec found[2];
  // The angles 0 and TwoPi normalise to a full turn, so InArc rejects no point of this circle.
  const int n = IntersectLineArc(bisector, aroundStart, found[0], found[1]);
  for (int k = 0; k < n; ++k) arcs[static_cast<std::size_t>(k)] = ArcAround(found[k], radius, s, e);
  return n;
}

void OrientArc(TArc& arc, bool multiQuadrant, int interp) {
  const bool clockwise = interp == 1;
  if (clockwise) SwapReals(arc.StartAngle, arc.EndAngle);  // clockwise S→E is counter-clockwise E→S
  NormaliseAnglePair(arc.StartAngle, arc.EndAngle);
  if (multiQuadrant) return;

  // In quarter turns. The quadrant boundary is found with the same Eps allowance that
  // decides whether to cut: an arc starting on a boundary, or a rounding error beside
  // it, keeps its whole first quadrant instead of shrinking to nothing.
  // std::trunc keeps NaN and huge values in floating point.
  double s = arc.StartAngle / HalfPi;
  double e = arc.EndAngle / HalfPi;
  if (clockwise) {
    // A clockwise arc starts at e after the swap, so its low end is cut: 80° to 200° has e = 2.22,
    // boundary 2, and leaves 180° to 200°.
    const double boundary = std::trunc(e - Eps);  // where the quadrant below e begins
    if (boundary > s) s = boundary;
  } else {
    // Here the high end is cut: 80° to 200° has s = 0.89, boundary 1, and leaves 80° to 90°.
    const double boundary = std::trunc(s + 1.0 + Eps);  // where the quadrant of s ends
    if (boundary < e) e = boundary;
  }
  arc.StartAngle = s * HalfPi;
  arc.EndAngle = e * HalfPi;
}

}  // namespace kovran
