// What each primitive becomes in a BLD drawing, at the default editor unit 0.0254 mm.
#include "writers/bld_elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bld_test_util.h"
#include "gerber/geometry.h"

namespace kovran {
namespace {

constexpr double kDeg = Pi / 180.0;

TEST(BldElements, SquareApertureLineAlongAnAxisBecomesARectangle) {
  const BldPen pen{0.0254, 1};
  // (0,0)-(10,0), 1 mm: corner (−0.5, −0.5) = −19.7 units, 11 × 1 mm = 433 × 39 units.
  EXPECT_EQ(LineElement(pen, 0, 0, 10, 0, 1.0, true).Encode(),
            Hex37("0000 ECFF ECFF 01 0000 00 04 0000 01 B101 2700 00000000000000000000000000000000000000"));
  // A round aperture keeps the track: to 393.7 units, 39 wide.
  EXPECT_EQ(LineElement(pen, 0, 0, 10, 0, 1.0, false).Encode(),
            Hex37("0000 0000 0000 01 0000 00 03 8A01 0000 2700 0000000000000000000000000000000000000000"));

  struct Row {
    double x1, y1, x2, y2, width;
    TBldElement expected;
  };
  const std::vector<Row> rows = {
      {2, 5, 2, 1, 1.0, {59, 20, 1, BldRectangle{true, 39, 197}}},     // vertical, drawn downwards
      {10, 3, 0, 3, 0.5, {-10, 108, 1, BldRectangle{true, 413, 20}}},  // right to left
      {1, 1, 1, 1, 0.254, {34, 34, 1, BldRectangle{true, 10, 10}}},    // a dot: the aperture itself
      {0, 0, 10, 10, 1.0, {0, 0, 1, BldLine{394, 394, 39}}},           // diagonal: a track
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "(" << row.x1 << "," << row.y1 << ")-(" << row.x2 << "," << row.y2
                                    << ")");
    EXPECT_EQ(LineElement(pen, row.x1, row.y1, row.x2, row.y2, row.width, true), row.expected);
  }
}

TEST(BldElements, Flashes) {
  const BldPen pen{0.0254, 3};
  struct Row {
    const char* what;
    TBldElement actual, expected;
  };
  const std::vector<Row> rows = {
      {"round", RoundFlashElement(pen, 2.54, 5.08, 1.6), {100, 200, 3, BldRoundPad{63, 0}}},
      {"ring: hole 0.9 × size", RingFlashElement(pen, 0, 0, 2.0), {0, 0, 3, BldRoundPad{79, 71}}},
      {"square", SquareFlashElement(pen, -1, 1, 1.5), {-39, 39, 3, BldSquarePad{59}}},
      {"octagon", OctagonFlashElement(pen, 1, 2, 2.54), {39, 79, 3, BldOctagonPad{100}}},
      {"rectangle: lower-left corner",
       RectangleFlashElement(pen, 10, 10, 4, 2),
       {315, 354, 3, BldRectangle{false, 157, 79}}},
      {"oval 1 × 2", OvalFlashElement(pen, 0, 0, 1, 2), {0, 0, 3, BldOvalPad{39, 39, 0}}},
      {"oval 2 × 2", OvalFlashElement(pen, 0, 0, 2, 2), {0, 0, 3, BldOvalPad{79, 0, 0}}},
  };
  for (const Row& row : rows) EXPECT_EQ(row.actual, row.expected) << row.what;
  // An oval wider than high lies along X: width 1, straight part 1, rotation 90.
  EXPECT_EQ(OvalFlashElement(pen, 0, 0, 2, 1).Encode(),
            Hex37("0000 0000 0000 03 5A00 00 09 2700 0000000000000000000000000000000000000000 2700 0000"));
}

TEST(BldElements, ThermalIsFourArcsWithGapsOnTheAxes) {
  const BldPen pen{0.0254, 3};
  const std::array<TBldElement, 4> arcs = ThermalFlashElements(pen, 2.54, 2.54, 2.0);
  const std::int16_t angles[4][2] = {{8, 82}, {98, 172}, {188, 262}, {278, 352}};
  for (std::size_t i = 0; i < 4; ++i) {
    // radius 0.95 mm = 37.4 units, line 0.1 mm = 3.9 units
    EXPECT_EQ(arcs[i], (TBldElement{100, 100, 3, BldArc{angles[i][0], angles[i][1], 37, 37, 4}})) << i;
  }
  EXPECT_EQ(arcs[0].Encode(),
            Hex37("0000 6400 6400 03 0000 00 02 0800 5200 2500 2500 00 0400 000000000000000000000000000000"));
}

TEST(BldElements, ArcAnglesAreWholeDegreesCounterClockwise) {
  const BldPen pen{0.0254, 2};
  struct Row {
    double start, end;  // degrees, handed over in radians
    std::int16_t startOut, endOut;
  };
  const std::vector<Row> rows = {
      {350, 370, 350, 370},  // across 0°, as the drawing pass hands it over
      {350, 10, 350, 370},   // the same with the end below the start
      {0, 360, 0, 360},      // a full circle
      {0, 90, 0, 90},         {89.6, 180.4, 90, 180},
      {359.7, 360.2, 0, 360},  // both round to 0°/360°: still a turn, never an empty arc
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.start << " .. " << row.end);
    const TBldElement arc = ArcElement(pen, 1, 2, 5.08, row.start * kDeg, row.end * kDeg, 0.254);
    EXPECT_EQ(arc, (TBldElement{39, 79, 2, BldArc{row.startOut, row.endOut, 200, 200, 10}}));
  }
}

TEST(BldElements, ValuesBeyondSixteenBitsAreLimitedNotWrapped) {
  const BldPen pen{0.0254, 0};
  EXPECT_EQ(RoundFlashElement(pen, 1e6, -1e6, 1e9), (TBldElement{32767, -32767, 0, BldRoundPad{32767, 0}}));
  EXPECT_EQ(RingFlashElement(pen, 832.25, -832.25, 1e300),
            (TBldElement{32766, -32766, 0, BldRoundPad{32767, 32767}}));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(SquareFlashElement(pen, nan, 0, nan), (TBldElement{0, 0, 0, BldSquarePad{0}}));
  const TBldElement far = LineElement(pen, -5000, 0, 5000, 0, 2000, true);
  EXPECT_EQ(far, (TBldElement{-32767, -32767, 0, BldRectangle{true, 32767, 32767}}));
}

}  // namespace
}  // namespace kovran
