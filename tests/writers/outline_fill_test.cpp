// The trapezoids of a shape's parts: the area they cover in order, without overlaps,
// whatever the outlines' direction, crossings or holes.
#include "writers/outline_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "extended_shapes.h"

namespace kovran::test {
namespace {

/// How many trapezoids hold the point.
int Cover(const std::vector<FillTrapezoid>& trapezoids, double x, double y) {
  int count = 0;
  for (const FillTrapezoid& t : trapezoids) {
    // A point on a trapezoid's top or bottom counts as outside it, so a probe meant to hit must
    // lie strictly between Y0 and Y1. This also keeps the division below from dividing by zero.
    if (y <= t.Y0 || y >= t.Y1) continue;
    const double f = (y - t.Y0) / (t.Y1 - t.Y0);
    const double left = t.X0Left + (t.X1Left - t.X0Left) * f;
    const double right = t.X0Right + (t.X1Right - t.X0Right) * f;
    count += x > left && x < right ? 1 : 0;
  }
  return count;
}

// Sums height times mean width. Overlapping trapezoids count twice, so an overlap raises the sum
// even where no probe hits it.
double Area(const std::vector<FillTrapezoid>& trapezoids) {
  double area = 0.0;
  for (const FillTrapezoid& t : trapezoids)
    area += (t.Y1 - t.Y0) * ((t.X0Right - t.X0Left) + (t.X1Right - t.X1Left)) / 2.0;
  return area;
}

Outline Polygon(std::vector<TVec> corners) {
  Outline area{corners[0].X, corners[0].Y, {}};
  // Runs one past the last index: the modulo leads the final segment back to corner 0 and closes
  // the outline. Four corners give segments to 1, 2, 3 and 0.
  for (std::size_t i = 1; i <= corners.size(); ++i)
    area.Segments.push_back({corners[i % corners.size()].X, corners[i % corners.size()].Y});
  return area;
}

struct Probe {
  double x, y;
  // 1 inside the shape, 0 outside; 2 would mean two trapezoids overlap there.
  int cover;
};

TEST(FillTrapezoids, CoverWhatThePartsCoverInOrder) {
  struct Row {
    std::string label;
    std::vector<ShapePart> parts;
    double area;
    std::vector<Probe> probes;
  };
  const Outline square = RectangleOutline(0, 0, 4, 4);
  // The areas come from plain geometry. The bow tie is two triangles of 4 meeting at (2, 2); the
  // overlapping squares give 16 + 16 less the shared 2 by 2, so 28. The dot in the last row
  // reaches 1.4 + 0.5 = 1.9 from the centre, inside the hole's radius of 2, so its whole area is
  // added.
  const std::vector<Row> rows = {
      {"a square with a round hole cut in",
       {{true, SquareWithHole(5.0, 2.0)}},
       100.0 - 4.0 * std::numbers::pi,
       {{3.5, 0.5, 1}, {3.5, -0.5, 1}, {0.0, 0.0, 0}, {1.9, 0.0, 0}, {6.0, 0.0, 0}}},
      {"a clockwise square", {{true, Polygon({{0, 0}, {0, 4}, {4, 4}, {4, 0}})}}, 16.0, {{1, 1, 1}}},
      {"a square wound twice",
       {{true, Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}, {4, 4}, {0, 4}})}},
       16.0,
       {{2, 2, 1}}},
      {"a self-crossing bow tie",
       {{true, Polygon({{0, 0}, {4, 4}, {4, 0}, {0, 4}})}},
       8.0,
       {{0.5, 2.1, 1}, {3.5, 1.9, 1}, {2, 0.5, 0}, {2, 3.5, 0}}},
      {"two overlapping exposed squares",
       {{true, square}, {true, RectangleOutline(2, 2, 6, 6)}},
       28.0,
       {{3, 3, 1}, {1, 1, 1}, {5, 5, 1}, {1, 5, 0}}},
      {"a cut-out, then a part that adds again",
       {{true, square}, {false, RectangleOutline(2, 2, 6, 6)}, {true, RectangleOutline(3, 3, 5, 5)}},
       16.0 - 4.0 + 4.0,
       {{1, 1, 1}, {2.5, 2.5, 0}, {3.5, 3.5, 1}, {4.5, 4.5, 1}, {5.5, 5.5, 0}, {2.5, 5.5, 0}}},
      {"a cut-out before any exposed part takes nothing",
       {{false, square}, {true, RectangleOutline(2, 2, 6, 6)}},
       16.0,
       {{3, 3, 1}, {1, 1, 0}}},
      {"a disc less a hole, and a dot in the hole",
       {{true, CircleOutline(0, 0, 5)}, {false, CircleOutline(0, 0, 2)}, {true, CircleOutline(0, 1.4, 0.5)}},
       std::numbers::pi * (25.0 - 4.0 + 0.25),
       {{0, 3.5, 1}, {0, -1, 0}, {0, 1.45, 1}, {1.2, 1.2, 0}, {4.9, 0.1, 1}, {5.1, 0, 0}}},
  };
  for (const Row& row : rows) {
    const std::vector<FillTrapezoid> trapezoids = FillTrapezoids(row.parts, 0.0005);
    // The bound grows with the shape: an area of 28 may be off by 0.028.
    EXPECT_NEAR(Area(trapezoids), row.area, 1e-3 * row.area) << row.label;
    for (const Probe& p : row.probes)
      EXPECT_EQ(Cover(trapezoids, p.x, p.y), p.cover) << row.label << " at (" << p.x << ", " << p.y << ")";
  }
}

TEST(FillTrapezoids, BandsBetweenTheSameSidesAreOneTrapezoid) {
  // A rectangle with a corner on its left side: two bands, one trapezoid each side of
  // the corner, but the right side runs straight through both.
  const std::vector<FillTrapezoid> t =
      FillTrapezoids({{true, Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {1, 5}})}}, 0.001);
  // The corner (1, 5) takes a triangle of 10 * 1 / 2 = 5 out of the square, which leaves two
  // trapezoids of 5 * (10 + 9) / 2 = 47.5.
  ASSERT_EQ(t.size(), 2u);
  EXPECT_DOUBLE_EQ(Area(t), 100.0 - 5.0);
  // A rectangle is one trapezoid, however many corners lie along its straight sides.
  EXPECT_EQ(FillTrapezoids({{true, Polygon({{0, 0}, {4, 0}, {4, 2}, {4, 4}, {0, 4}})}}, 0.001).size(), 1u);
}

TEST(OutlinePolygon, ArcChordsStayWithinTheTolerance) {
  for (const double tolerance : {0.1, 0.01, 0.001}) {
    const std::vector<TVec> corners = OutlinePolygon(CircleOutline(0, 0, 10.0), tolerance);
    ASSERT_GE(corners.size(), 4u);
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const TVec a = corners[i];
      const TVec b = corners[(i + 1) % corners.size()];
      EXPECT_NEAR(std::hypot(a.X, a.Y), 10.0, 1e-9);
      // The middle of a chord is its point nearest the centre, so the radius less this distance is
      // the widest gap to the arc. A chord from (10, 0) to (0, 10) would have a gap of 10 - 7.07 =
      // 2.93.
      const double middle = std::hypot((a.X + b.X) / 2, (a.Y + b.Y) / 2);
      EXPECT_LE(10.0 - middle, tolerance + 1e-12) << tolerance;
    }
  }
  // A clockwise quarter arc from (10, 0) to (0, −10) runs through the fourth quadrant.
  const Outline quarter{0, 0, {{10, 0}, {0, -10, true, 0, 0, true}, {0, 0}}};
  // Run the other way, the arc would pass through (0, 10), so a positive Y reveals a wrong
  // direction. The allowance is for rounding at Y = 0.
  for (const TVec& c : OutlinePolygon(quarter, 0.01)) EXPECT_LE(c.Y, 1e-9);
}

}  // namespace
}  // namespace kovran::test
