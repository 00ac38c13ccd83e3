// Every output primitive of the DXF writer, written alone and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "dxf_fixture.h"
#include "files/text_file.h"

namespace kovran::test {
namespace {

constexpr double kPi = std::numbers::pi;

// A rectangle's stroke runs through its centre along the longer side, over that side's full
// length, with the shorter side as its width. The 2 by 1 flash at (10, 5) goes from x = 9 to 11
// with width 1 and so covers y from 4.5 to 5.5. Raw lines are compared so that group codes,
// padding and order count too.
TEST_F(DxfPrimitiveTest, RectangleIsOneWideSegmentLineByLine) {
  dxf_->SelectLayer(true);
  dxf_->FlashRectangle(10, 5, 2, 1);
  // With the sides swapped the stroke stands upright, from y = 4 to 6 at x = 10.
  dxf_->FlashRectangle(10, 5, 1, 2);
  // clang-format off
  const std::vector<std::string> expected = {
      "  0", "POLYLINE", "  8", "Augen", " 66", "     1", " 70", "     0",  //
      "  0", "VERTEX", "  8", "Augen", " 10", "9.0", " 20", "5.0",         //
      " 40", "1.0", " 41", "1.0",                                          //
      "  0", "VERTEX", "  8", "Augen", " 10", "11.0", " 20", "5.0",        //
      "  0", "SEQEND", "  8", "Augen",                                     //
      "  0", "POLYLINE", "  8", "Augen", " 66", "     1", " 70", "     0",  //
      "  0", "VERTEX", "  8", "Augen", " 10", "10.0", " 20", "4.0",        //
      " 40", "1.0", " 41", "1.0",                                          //
      "  0", "VERTEX", "  8", "Augen", " 10", "10.0", " 20", "6.0",        //
      "  0", "SEQEND", "  8", "Augen",
  };
  // clang-format on
  EXPECT_EQ(ClosedOutput(), expected);
}

TEST_F(DxfPrimitiveTest, InsertsScaleOnlyWhenTheSizeIsNotOne) {
  dxf_->DxfInsert(5, 6, 1.6, "QUADRAT");
  // This size is off by 0.00005 and gets no scale, while the 0.0002 of the next insert is written,
  // so the tolerance must lie between the two.
  dxf_->DxfInsert(1, 2, 1.00005, "RUND");
  dxf_->DxfInsert(1, 2, 1.0002, "RUND");
  // A negative size is written as its magnitude, here 2.0.
  dxf_->DxfInsert(0, 0, -2, "RING");
  // clang-format off
  const std::vector<std::string> expected = {
      "  0", "INSERT", "  8", "0", "  2", "QUADRAT", " 10", "5.0", " 20", "6.0", " 41", "1.6", " 42", "1.6",
      "  0", "INSERT", "  8", "0", "  2", "RUND", " 10", "1.0", " 20", "2.0",
      "  0", "INSERT", "  8", "0", "  2", "RUND", " 10", "1.0", " 20", "2.0", " 41", "1.0002", " 42", "1.0002",
      "  0", "INSERT", "  8", "0", "  2", "RING", " 10", "0.0", " 20", "0.0", " 41", "2.0", " 42", "2.0",
  };
  // clang-format on
  EXPECT_EQ(ClosedOutput(), expected);
}

TEST_F(DxfPrimitiveTest, EachPrimitiveIsItsPolylines) {
  // The entities stand in writing order, so a primitive of several strokes also fixes their
  // sequence. W is the start and end width, V a vertex, and B the bulge of the vertex before it,
  // bending the segment that leaves it.
  struct Row {
    std::string name;
    std::function<void(TDxfConverter&)> draw;
    std::vector<std::string> entities;
  };
  // A bulge is the tangent of a quarter of the sweep: tan(22.5°) = 0.4142136 for the quarter arc,
  // tan(67.5°) = 2.4142136 for three quarters, and 1 for each half of a full circle. A round flash
  // is filled by a stroke that reaches its centre: size 2 gives width 1 on radius 0.5, covering
  // radius 0 to 1. The thermal's arcs on radius 0.475 span 75° each, hence tan(18.75°) =
  // 0.3394543.
  const std::vector<Row> rows = {
      {"DrawLine",
       [](TDxfConverter& d) { d.DrawLine(0, 0, 10, -2.5, 0.25); },
       {"POLYLINE Unten open W(0.25,0.25) V(0.0,0.0) V(10.0,-2.5)"}},
      {"full circle",
       [](TDxfConverter& d) { d.DrawArc(1, 2, 3, 0.5, 0.5 + 2 * kPi, 0.2); },
       {"POLYLINE Unten closed W(0.2,0.2) V(4.0,2.0) B(1.0) V(-2.0,2.0) B(1.0)"}},
      {"quarter arc",
       [](TDxfConverter& d) { d.DrawArc(0, 0, 2, 0, kPi / 2, 0.3); },
       {"POLYLINE Unten open W(0.3,0.3) V(2.0,0.0) B(0.4142136) V(0.0,2.0) B(1.0)"}},
      {"three-quarter arc",
       [](TDxfConverter& d) { d.DrawArc(10, 10, 1, kPi, 2.5 * kPi, 0.1); },
       {"POLYLINE Unten open W(0.1,0.1) V(9.0,10.0) B(2.4142136) V(10.0,11.0) B(1.0)"}},
      {"square",
       [](TDxfConverter& d) { d.FlashSquare(0, 0, 1); },
       {"POLYLINE Unten closed W(0.5,0.5) V(0.25,0.25) V(-0.25,0.25) V(-0.25,-0.25) V(0.25,-0.25)"}},
      {"round",
       [](TDxfConverter& d) { d.FlashRound(1, 1, -2); },
       {"POLYLINE Unten closed W(1.0,1.0) V(1.5,1.0) B(1.0) V(0.5,1.0) B(1.0)"}},
      {"ring",
       [](TDxfConverter& d) { d.FlashRing(0, 0, 2); },
       {"POLYLINE Unten closed W(0.1,0.1) V(0.95,0.0) B(1.0) V(-0.95,0.0) B(1.0)"}},
      {"octagon",
       [](TDxfConverter& d) { d.FlashOctagon(0, 0, 1); },
       {"POLYLINE Unten closed W(0.5,0.5) V(0.25,0.1035534) V(0.1035534,0.25) V(-0.1035534,0.25) "
        "V(-0.25,0.1035534) V(-0.25,-0.1035534) V(-0.1035534,-0.25) V(0.1035534,-0.25) V(0.25,-0.1035534)"}},
      {"thermal",
       [](TDxfConverter& d) { d.FlashThermal(0, 0, 1); },
       {"POLYLINE Unten open W(0.05,0.05) V(0.4709363,0.0619999) B(0.3394543) V(0.0619999,0.4709363) B(1.0)",
        "POLYLINE Unten open W(0.05,0.05) V(-0.0619999,0.4709363) B(0.3394543) V(-0.4709363,0.0619999) "
        "B(1.0)",
        "POLYLINE Unten open W(0.05,0.05) V(-0.4709363,-0.0619999) B(0.3394543) V(-0.0619999,-0.4709363) "
        "B(1.0)",
        "POLYLINE Unten open W(0.05,0.05) V(0.0619999,-0.4709363) B(0.3394543) V(0.4709363,-0.0619999) "
        "B(1.0)"}},
      {"wide oval",
       [](TDxfConverter& d) { d.FlashOval(0, 0, 3, 1.5); },
       {"POLYLINE Unten closed W(0.75,0.75) V(0.75,-0.375) B(1.0) V(0.75,0.375) B(0.0) V(-0.75,0.375) B(1.0) "
        "V(-0.75,-0.375)"}},
      {"tall oval",
       [](TDxfConverter& d) { d.FlashOval(0, 0, 1, 3); },
       {"POLYLINE Unten closed W(0.5,0.5) V(0.25,1.0) B(1.0) V(-0.25,1.0) B(0.0) V(-0.25,-1.0) B(1.0) "
        "V(0.25,-1.0)"}},
      {"target: ring, then the cross",
       [](TDxfConverter& d) { d.FlashTarget(0, 0, 1); },
       {"POLYLINE Unten closed W(0.05,0.05) V(0.475,0.0) B(1.0) V(-0.475,0.0) B(1.0)",
        "POLYLINE Unten open W(0.0475,0.0475) V(-0.475,0.0) V(0.475,0.0)",
        "POLYLINE Unten open W(0.0475,0.0475) V(0.0,-0.475) V(0.0,0.475)"}},
  };
  for (const Row& row : rows) {
    // Sets the fixture up again for each row, since the expected entities are those of one row
    // alone.
    DxfPrimitiveTest::SetUp();
    row.draw(*dxf_);
    const std::vector<std::string> lines = ClosedOutput();
    EXPECT_EQ(DxfEntities(lines), row.entities) << row.name << Listing(lines);
  }
}

TEST_F(DxfPrimitiveTest, LayerSwitchesBetweenTheTwoSettings) {
  // Selecting true comes first because the primitives above land on Unten without any selection;
  // starting with false would not show a switch.
  dxf_->SelectLayer(true);
  EXPECT_EQ(dxf_->Layer(), "Augen");
  dxf_->SelectLayer(false);
  EXPECT_EQ(dxf_->Layer(), "Unten");
}

TEST_F(DxfPrimitiveTest, NothingIsWrittenOnceAborted) {
  dxf_->DrawLine(0, 0, 1, 1, 1);
  // The line drawn before this call must stay in the output; only the later calls are dropped.
  dxf_->Abort();
  dxf_->FlashRound(0, 0, 1);
  dxf_->DxfInsert(0, 0, 1, "RUND");
  EXPECT_EQ(DxfEntities(ClosedOutput()),
            std::vector<std::string>{"POLYLINE Unten open W(1.0,1.0) V(0.0,0.0) V(1.0,1.0)"});
}

}  // namespace
}  // namespace kovran::test
