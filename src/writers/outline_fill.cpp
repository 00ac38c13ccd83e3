// Outline arcs, polygons and the trapezoids of a shape's area, by a sweep from bottom
// to top: between two neighbouring corner heights every side is straight, so the
// covered spans between them are trapezoids.
#include "writers/outline_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>

namespace kovran {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kSamePoint = 1e-9;

/// A side of a part's polygon that is not horizontal, from its lower to its upper end;
/// Winding is +1 when the outline runs up along it, −1 when down.
struct Side {
  TVec Low;
  TVec High;
  std::size_t Part = 0;
  int Winding = 0;

  double XAt(double y) const { return Low.X + (High.X - Low.X) * (y - Low.Y) / (High.Y - Low.Y); }
};

/// The corners without those that lie on a straight line through their neighbours, so
/// that a straight side is one side however many corners the outline puts on it.
std::vector<TVec> StraightenedCorners(const std::vector<TVec>& corners) {
  std::vector<TVec> kept;
  const std::size_t n = corners.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TVec before = corners[(i + n - 1) % n];
    const TVec at = corners[i];
    const TVec after = corners[(i + 1) % n];
    const double ax = at.X - before.X, ay = at.Y - before.Y;
    const double bx = after.X - at.X, by = after.Y - at.Y;
    const bool straight = ax * by - ay * bx == 0.0 && ax * bx + ay * by > 0.0;
    if (!straight || n <= 3) kept.push_back(at);
  }
  return kept;
}

std::vector<Side> SidesOf(const std::vector<ShapePart>& parts, double tolerance) {
  std::vector<Side> sides;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const std::vector<TVec> corners = StraightenedCorners(OutlinePolygon(parts[p].Area, tolerance));
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const TVec a = corners[i];
      const TVec b = corners[(i + 1) % corners.size()];
      if (a.Y == b.Y) continue;  // a horizontal side bounds no span
      if (a.Y < b.Y) {
        sides.push_back({a, b, p, 1});
      } else {
        sides.push_back({b, a, p, -1});
      }
    }
  }
  return sides;
}

/// The sweep: the active sides of a band, the spans they cover, and the trapezoids,
/// continued from one band to the next while they lie between the same two sides.
class Sweep {
 public:
  Sweep(const std::vector<ShapePart>& parts, std::vector<Side> sides)
      : parts_(parts), sides_(std::move(sides)), winding_(parts.size(), 0) {}

  std::vector<FillTrapezoid> Run() {
    std::vector<double> heights;
    for (const Side& side : sides_) {
      heights.push_back(side.Low.Y);
      heights.push_back(side.High.Y);
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    std::vector<std::size_t> byLow(sides_.size());
    for (std::size_t i = 0; i < byLow.size(); ++i) byLow[i] = i;
    std::sort(byLow.begin(), byLow.end(),
              [&](std::size_t a, std::size_t b) { return sides_[a].Low.Y < sides_[b].Low.Y; });

    std::vector<std::size_t> active;
    std::size_t next = 0;
    for (std::size_t h = 0; h + 1 < heights.size(); ++h) {
      const double y0 = heights[h];
      const double y1 = heights[h + 1];
      std::erase_if(active, [&](std::size_t s) { return sides_[s].High.Y <= y0; });
      while (next < byLow.size() && sides_[byLow[next]].Low.Y <= y0) active.push_back(byLow[next++]);
      Band(y0, y1, active, true);
    }
    return std::move(trapezoids_);
  }

 private:
  // Sides that cross inside the band change their order: the band is cut at the
  // crossings, so that within each piece the order holds.
  void Band(double y0, double y1, std::vector<std::size_t>& active, bool cutAtCrossings) {
    if (!(y1 > y0) || active.empty()) return;
    const double middle = (y0 + y1) / 2.0;
    std::sort(active.begin(), active.end(),
              [&](std::size_t a, std::size_t b) { return sides_[a].XAt(middle) < sides_[b].XAt(middle); });
    if (cutAtCrossings) {
      std::vector<double> cuts = Crossings(y0, y1, active);
      if (!cuts.empty()) {
        cuts.push_back(y1);
        double from = y0;
        for (double to : cuts) {
          Band(from, to, active, false);
          from = to;
        }
        return;
      }
    }
    Spans(y0, y1, active);
  }

  std::vector<double> Crossings(double y0, double y1, const std::vector<std::size_t>& active) const {
    bool ordered = true;
    for (std::size_t i = 0; i + 1 < active.size() && ordered; ++i) {
      const Side& a = sides_[active[i]];
      const Side& b = sides_[active[i + 1]];
      ordered = a.XAt(y0) <= b.XAt(y0) + kSamePoint && a.XAt(y1) <= b.XAt(y1) + kSamePoint;
    }
    std::vector<double> cuts;
    if (ordered) return cuts;
    for (std::size_t i = 0; i < active.size(); ++i) {
      for (std::size_t j = i + 1; j < active.size(); ++j) {
        const Side& a = sides_[active[i]];
        const Side& b = sides_[active[j]];
        const double d0 = a.XAt(y0) - b.XAt(y0);
        const double d1 = a.XAt(y1) - b.XAt(y1);
        if ((d0 < -kSamePoint && d1 > kSamePoint) || (d0 > kSamePoint && d1 < -kSamePoint)) {
          const double y = y0 + (y1 - y0) * d0 / (d0 - d1);
          if (y > y0 && y < y1) cuts.push_back(y);
        }
      }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
  }

  /// Whether a point inside the parts whose winding is not 0 is covered: the last of
  /// them decides.
  bool Covered() const {
    bool covered = false;
    for (std::size_t p = 0; p < parts_.size(); ++p) {
      if (winding_[p] != 0) covered = parts_[p].Exposed;
    }
    return covered;
  }

  void Spans(double y0, double y1, const std::vector<std::size_t>& active) {
    std::fill(winding_.begin(), winding_.end(), 0);
    std::unordered_map<std::uint64_t, std::size_t> open;
    bool covered = false;
    std::size_t left = 0;
    for (std::size_t s : active) {
      winding_[sides_[s].Part] += sides_[s].Winding;
      const bool now = Covered();
      if (now && !covered) left = s;
      if (!now && covered) Add(y0, y1, left, s, open);
      covered = now;
    }
    open_ = std::move(open);
    openTop_ = y1;
  }

  void Add(double y0, double y1, std::size_t left, std::size_t right,
           std::unordered_map<std::uint64_t, std::size_t>& open) {
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    const auto previous = open_.find(key);
    if (previous != open_.end() && openTop_ == y0) {
      FillTrapezoid& t = trapezoids_[previous->second];
      t.Y1 = y1;
      t.X1Left = sides_[left].XAt(y1);
      t.X1Right = sides_[right].XAt(y1);
      open[key] = previous->second;
      return;
    }
    const Side& l = sides_[left];
    const Side& r = sides_[right];
    trapezoids_.push_back({y0, l.XAt(y0), r.XAt(y0), y1, l.XAt(y1), r.XAt(y1)});
    open[key] = trapezoids_.size() - 1;
  }

  const std::vector<ShapePart>& parts_;
  std::vector<Side> sides_;
  std::vector<int> winding_;
  std::vector<FillTrapezoid> trapezoids_;
  std::unordered_map<std::uint64_t, std::size_t> open_;  // the last band's trapezoids by their sides
  double openTop_ = 0.0;
};

}  // namespace

OutlineArc ArcOfSegment(TVec from, const OutlineSegment& segment) {
  const double fx = from.X - segment.CX;
  const double fy = from.Y - segment.CY;
  OutlineArc arc;
  arc.Radius = std::hypot(fx, fy);
  arc.StartAngle = std::atan2(fy, fx);
  const bool full =
      std::fabs(segment.X - from.X) <= kSamePoint && std::fabs(segment.Y - from.Y) <= kSamePoint;
  if (full) {
    arc.Sweep = segment.Clockwise ? -kTwoPi : kTwoPi;
    return arc;
  }
  double sweep = std::atan2(segment.Y - segment.CY, segment.X - segment.CX) - arc.StartAngle;
  if (segment.Clockwise) {
    while (sweep >= 0.0) sweep -= kTwoPi;
  } else {
    while (sweep <= 0.0) sweep += kTwoPi;
  }
  arc.Sweep = sweep;
  return arc;
}

Outline MovedOutline(const Outline& area, double dx, double dy) {
  Outline moved{area.StartX + dx, area.StartY + dy, area.Segments};
  for (OutlineSegment& segment : moved.Segments) {
    segment.X += dx;
    segment.Y += dy;
    segment.CX += dx;
    segment.CY += dy;
  }
  return moved;
}

std::vector<TVec> OutlinePolygon(const Outline& area, double tolerance) {
  std::vector<TVec> corners{{area.StartX, area.StartY}};
  TVec at{area.StartX, area.StartY};
  for (const OutlineSegment& segment : area.Segments) {
    if (segment.Arc) {
      const OutlineArc arc = ArcOfSegment(at, segment);
      const double endRadius = std::hypot(segment.X - segment.CX, segment.Y - segment.CY);
      // The chord of angle a stays within r·(1 − cos(a/2)) of its arc.
      const double cosine = 1.0 - tolerance / std::max(arc.Radius, tolerance);
      const double step = cosine > -1.0 ? 2.0 * std::acos(cosine) : std::numbers::pi;
      const double fullTurns = std::fabs(arc.Sweep) / kTwoPi;
      int pieces = static_cast<int>(std::ceil(std::fabs(arc.Sweep) / std::max(step, 1e-3)));
      pieces = std::clamp(pieces, fullTurns > 0.999 ? 4 : 1, 100000);
      for (int k = 1; k < pieces; ++k) {
        const double f = static_cast<double>(k) / pieces;
        const double a = arc.StartAngle + arc.Sweep * f;
        const double r = arc.Radius + (endRadius - arc.Radius) * f;
        corners.push_back({segment.CX + r * std::cos(a), segment.CY + r * std::sin(a)});
      }
    }
    corners.push_back({segment.X, segment.Y});
    at = {segment.X, segment.Y};
  }
  // The last segment ends where the outline began.
  if (corners.size() > 1 && std::fabs(corners.back().X - area.StartX) <= kSamePoint &&
      std::fabs(corners.back().Y - area.StartY) <= kSamePoint)
    corners.pop_back();
  return corners;
}

std::vector<FillTrapezoid> FillTrapezoids(const std::vector<ShapePart>& parts, double tolerance) {
  return Sweep(parts, SidesOf(parts, tolerance)).Run();
}

}  // namespace kovran
