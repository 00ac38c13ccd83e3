// The outlines of every aperture shape against the page's own flash: both drawn by
// Ghostscript, the prolog's procedure and the outlines as filled paths, agree within a
// pixel; and the comparison sees a shape that is only slightly wrong.
#include "writers/shape_outlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "apertures/aperture.h"
#include "ps_fixture.h"
#include "support/ghostscript.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

// A pixel is 25.4 / 1200 ≈ 0.021 mm, about 1.7 drawing units, which sets how small a difference
// the tests can see.
constexpr int kDpi = 1200;
// The widest shapes below, 500 units or 6.35 mm, fit with about 0.8 mm to spare on each side.
constexpr double kPageMm = 8.0;

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

// The result lies between -180 and 180, so an end angle may be below its start. PostScript puts
// that right: arc raises the end by full turns, arcn lowers it. From 90 to -90, arc thus runs
// through 180.
double Degrees(double x, double y, double cx, double cy) {
  return std::atan2(y - cy, x - cx) * 180.0 / std::numbers::pi;
}

/// The parts as filled paths: exposed black, unexposed white, in order.
std::string OutlinesAsPaths(const CompositeShape& shape) {
  std::ostringstream ps;
  for (const ShapePart& part : shape.Parts) {
    const Outline& o = part.Area;
    ps << "newpath " << Num(o.StartX) << ' ' << Num(o.StartY) << " moveto\n";
    double x = o.StartX;
    double y = o.StartY;
    for (const OutlineSegment& s : o.Segments) {
      if (!s.Arc) {
        ps << Num(s.X) << ' ' << Num(s.Y) << " lineto\n";
      } else {
        // A segment holds its end, centre and direction, so the radius and the start angle come
        // from the running point x, y.
        const double r = std::hypot(x - s.CX, y - s.CY);
        const double a1 = Degrees(x, y, s.CX, s.CY);
        double a2 = Degrees(s.X, s.Y, s.CX, s.CY);
        // Start and end coincide on a full circle; equal angles would draw nothing, so the end is
        // set one turn on, in the segment's direction.
        if (std::hypot(s.X - x, s.Y - y) < 1e-9) a2 = s.Clockwise ? a1 - 360.0 : a1 + 360.0;
        ps << Num(s.CX) << ' ' << Num(s.CY) << ' ' << Num(r) << ' ' << Num(a1) << ' ' << Num(a2)
           << (s.Clockwise ? " arcn\n" : " arc\n");
      }
      x = s.X;
      y = s.Y;
    }
    // Painting is opaque: an unexposed part erases what earlier parts laid down, and a later one
    // may paint over it again, so the order of Parts matters.
    ps << "closepath " << (part.Exposed ? 0 : 1) << " setgray fill\n";
  }
  return ps.str();
}

/// A page of kPageMm square with the prolog, drawing units (0.0127 mm) from its centre,
/// pad holes of `hole` drawing units, and `drawing`.
std::string Page(double hole, const std::string& drawing) {
  const double points = kPageMm / 25.4 * 72.0;
  // setpagedevice comes before the scaling because it resets the coordinate system. The first
  // scale makes the unit 1 mm, the translation moves the origin to 4,4 mm, and the second scale
  // makes the unit 0.0127 mm. A `drawing` must end with a line end, as showpage follows directly.
  return "%!PS\n" + ShippedProlog() + "\n<< /PageSize [" + Num(points) + " " + Num(points) +
         "] >> setpagedevice\n72 25.4 div dup scale " + Num(kPageMm / 2) + " " + Num(kPageMm / 2) +
         " translate 0.0127 dup scale\n/innen " + Num(hole) + " def /grmit 1 def 0 setgray 1 setlinecap\n" +
         drawing + "showpage\n";
}

/// The page's own flash of the shape at the origin, as the writer calls the prolog.
std::string PageFlash(ApertureShape shape, double size, double sizeY) {
  const std::string r = Num(kPadRingRadius * size);
  const std::string w = Num(kPadRingLine * size);
  const std::string ring = "0 0 " + r + " 0 360 " + w + " lcirc\n";
  switch (shape) {
    case ApertureShape::Octagon:
      return "0 0 " + Num(size) + " AO\n";
    case ApertureShape::Square:
      return "0 0 " + Num(size) + " AQ\n";
    case ApertureShape::Rectangle:
      // fbox wants the height before the width: 500 × 200 gives "-250 -100 200 500 fbox".
      return Num(-size / 2) + " " + Num(-sizeY / 2) + " " + Num(sizeY) + " " + Num(size) + " fbox\n";
    case ApertureShape::Oval:
      return "0 0 " + Num(size) + " " + Num(sizeY) + " OV\n";
    case ApertureShape::Isolation:
      return ring;
    case ApertureShape::Passer: {
      const double h = 0.475 * size;
      return ring + Num(-h) + " 0 " + Num(h) + " 0 " + Num(0.1 * h) + " lin\n0 " + Num(-h) + " 0 " + Num(h) +
             " " + Num(0.1 * h) + " lin\n";
    }
    case ApertureShape::Thermal: {
      std::string arcs;
      for (const auto& arc : kThermalArcs)
        arcs += "0 0 " + r + " " + Num(arc[0]) + " " + Num(arc[1]) + " " + w + " lcirc\n";
      return arcs;
    }
    // Round has no case of its own and ends here, as does a code outside the cases above, like the
    // 12 in the test rows.
    default:
      return "0 0 " + Num(size) + " AR\n";
  }
}

/// Where the pictures differ by more than a pixel: a dark (or light) pixel of one with no
/// dark (light) pixel of the other within one pixel, either way; "" when they agree.
std::string DifferenceBeyondAPixel(const GrayPage& a, const GrayPage& b) {
  if (a.Width != b.Width || a.Height != b.Height) return "pictures of different sizes";
  const auto is = [](const GrayPage& p, int x, int y, bool dark) {
    // Beyond the border the nearest edge pixel counts, so `near` may ask for x = -1 without
    // leaving the array.
    x = std::clamp(x, 0, p.Width - 1);
    y = std::clamp(y, 0, p.Height - 1);
    return (p.Pixels[static_cast<std::size_t>(y * p.Width + x)] < 128) == dark;
  };
  const auto near = [&](const GrayPage& p, int x, int y, bool dark) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (is(p, x + dx, y + dy, dark)) return true;
    return false;
  };
  // Both colours are needed: when a light slit two pixels wide is filled in the other picture,
  // each dark pixel still has a dark neighbour, and only the light pass finds it.
  for (const bool dark : {true, false}) {
    const std::string colour = dark ? "dark" : "light";
    for (int y = 0; y < a.Height; ++y) {
      for (int x = 0; x < a.Width; ++x) {
        const std::string at = " at pixel " + std::to_string(x) + "," + std::to_string(y);
        if (is(a, x, y, dark) && !near(b, x, y, dark)) return colour + " only in the flash" + at;
        if (is(b, x, y, dark) && !near(a, x, y, dark)) return colour + " only in the outlines" + at;
      }
    }
  }
  return "";
}

struct Rendered {
  GsResult Flash;
  GsResult Outlines;
};

// Both pages define the same /innen, but the outline paths call none of the prolog's procedures,
// so their hole must come from the shape's own parts.
Rendered RenderBoth(const TempDir& dir, const std::string& flash, const std::string& outlines, double hole) {
  dir.Write("FLASH.PS", Page(hole, flash));
  dir.Write("OUTLINES.PS", Page(hole, outlines));
  return {RenderPostScript(dir.File("FLASH.PS"), kDpi), RenderPostScript(dir.File("OUTLINES.PS"), kDpi)};
}

TEST(ShapeOutlines, EveryShapeWithAndWithoutItsHoleIsThePagesFlashWithinAPixel) {
  struct Row {
    const char* label;
    ApertureShape shape;
    double size, sizeY;  // drawing units
  };
  const std::vector<Row> rows = {
      {"round", ApertureShape::Round, 400, 0},
      {"unknown code", static_cast<ApertureShape>(12), 300, 0},
      {"square", ApertureShape::Square, 350, 0},
      {"rectangle, wide", ApertureShape::Rectangle, 500, 200},
      {"rectangle, tall", ApertureShape::Rectangle, 150, 420},
      {"oval, wide", ApertureShape::Oval, 500, 200},
      {"oval, tall", ApertureShape::Oval, 180, 460},
      {"oval, round", ApertureShape::Oval, 300, 300},
      {"octagon", ApertureShape::Octagon, 450, 0},
      {"ring", ApertureShape::Isolation, 500, 0},
      {"target", ApertureShape::Passer, 500, 0},
      {"thermal", ApertureShape::Thermal, 500, 0},
  };
  TempDir dir;
  for (const Row& row : rows) {
    // 120 units is below the shortest side in the rows, 150, so no pad is too small for the hole.
    for (const double hole : {0.0, 120.0}) {
      const std::string label = std::string(row.label) + (hole > 0 ? " with hole" : "");
      const CompositeShape shape =
          ShapeOutlines(static_cast<std::int16_t>(row.shape), row.size, row.sizeY, hole);
      const Rendered r =
          RenderBoth(dir, PageFlash(row.shape, row.size, row.sizeY), OutlinesAsPaths(shape), hole);
      ASSERT_TRUE(r.Flash.Clean()) << label << "\n" << r.Flash.Log;
      ASSERT_TRUE(r.Outlines.Clean()) << label << "\n" << r.Outlines.Log;
      // Two blank pages would agree, so the flash must have left its mark; the round one of 400
      // units covers some 45,000 pixels.
      EXPECT_GT(r.Flash.Page.DarkPixels(), 1000) << label;
      EXPECT_EQ(DifferenceBeyondAPixel(r.Flash.Page, r.Outlines.Page), "") << label;
    }
  }
}

TEST(ShapeOutlines, OnlyPadsLargerThanTheHoleGetIt) {
  struct Row {
    ApertureShape shape;
    double size, sizeY, hole;
    bool holed;
  };
  // The hole must be strictly smaller than the pad's shorter side: 100 gives none on a round pad
  // of 100 but one on 101, and the 90 × 400 oval fails on its 90.
  const std::vector<Row> rows = {
      {ApertureShape::Round, 100, 0, 100, false},      {ApertureShape::Round, 101, 0, 100, true},
      {ApertureShape::Rectangle, 400, 90, 100, false}, {ApertureShape::Oval, 90, 400, 100, false},
      {ApertureShape::Oval, 400, 110, 100, true},      {ApertureShape::Square, 400, 0, 0, false},
      {ApertureShape::Thermal, 400, 0, 100, false},    {ApertureShape::Isolation, 400, 0, 100, false},
      {ApertureShape::Passer, 400, 0, 100, false},     {ApertureShape::Octagon, 400, 0, 100, true},
  };
  for (const Row& row : rows) {
    const CompositeShape shape =
        ShapeOutlines(static_cast<std::int16_t>(row.shape), row.size, row.sizeY, row.hole);
    // back() on an empty list is undefined, so the test must stop here.
    ASSERT_FALSE(shape.Parts.empty());
    const ShapePart& last = shape.Parts.back();
    // The hole's outline is known by its start on the right edge, at hole / 2: 50 for a hole of
    // 100.
    const bool holed = !last.Exposed && std::abs(last.Area.StartX - row.hole / 2) < 1e-9 &&
                       row.shape != ApertureShape::Isolation && row.shape != ApertureShape::Passer;
    EXPECT_EQ(holed, row.holed) << static_cast<int>(row.shape) << " " << row.size << " hole " << row.hole;
  }
}

TEST(ShapeOutlines, TheComparisonSeesAnOctagonTurnedOrAThermalWithoutGaps) {
  TempDir dir;
  const CompositeShape octagon = ShapeOutlines(static_cast<std::int16_t>(ApertureShape::Octagon), 450, 0, 0);
  CompositeShape turned = octagon;
  for (ShapePart& part : turned.Parts) {
    // 22.5 degrees is half the step of a regular octagon, so corners come where the middles of the
    // sides were. At a radius of 225 units the edge moves there by some 17 units, about ten
    // pixels.
    const auto turn = [](double& x, double& y) {
      const double a = std::numbers::pi / 8;
      const double tx = x * std::cos(a) - y * std::sin(a);
      y = x * std::sin(a) + y * std::cos(a);
      x = tx;
    };
    turn(part.Area.StartX, part.Area.StartY);
    // End points are turned but arc centres are not, which is enough for straight segments.
    for (OutlineSegment& s : part.Area.Segments) turn(s.X, s.Y);
  }
  Rendered r = RenderBoth(dir, PageFlash(ApertureShape::Octagon, 450, 0), OutlinesAsPaths(turned), 0);
  EXPECT_NE(DifferenceBeyondAPixel(r.Flash.Page, r.Outlines.Page), "");

  const CompositeShape ring = ShapeOutlines(static_cast<std::int16_t>(ApertureShape::Isolation), 500, 0, 0);
  // PageFlash gives thermal and ring the same radius and line width, so the gaps alone must make
  // the difference.
  r = RenderBoth(dir, PageFlash(ApertureShape::Thermal, 500, 0), OutlinesAsPaths(ring), 0);
  EXPECT_NE(DifferenceBeyondAPixel(r.Flash.Page, r.Outlines.Page), "");
}

}  // namespace
}  // namespace kovran::test
