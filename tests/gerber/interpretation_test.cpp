// The interpretation rules, seen through the drawing pass: statements in, the writer's
// primitive calls out (Gerber units = output units, sizes in millimetres).
#include "gerber/interpretation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "gerber/conversion_driver.h"
#include "settings/settings.h"

namespace kovran::test {
namespace {

struct InterpretationCase {
  std::vector<std::string> statements;
  std::vector<std::string> expected;  // the primitives, in order
  bool flashNFly = false;
};

class Interpretation : public EngineTest {};

TEST_F(Interpretation, StatementsGiveTheseLinesArcsAndFlashes) {
  const InterpretationCase cases[] = {
      // The aperture in force: before any select a line is 0.1 wide and a flash round.
      {{"X0Y0D02", "X10Y0D01"}, {"DrawLine(0, 0, 10, 0, 0.1)"}},
      {{"X5Y5D03"}, {"FlashRound(5, 5, 0.1)"}},
      {{"D10", "X0Y0D02", "X10Y5D01"}, {"DrawLine(0, 0, 10, 5, 1)"}},
      // The flash dispatch by shape; a target is a ring and a cross of two lines.
      {{"D11", "X1Y1D03", "D12", "X2Y2D03", "D13", "X3Y3D03", "D14", "X4Y4D03", "D15", "X5Y5D03", "D16",
        "X6Y6D03", "D17", "X7Y7D03", "D18", "X8Y8D03"},
       {"FlashSquare(1, 1, 2)", "FlashRectangle(2, 2, 2, 1)", "FlashOval(3, 3, 3, 1.5)",
        "FlashTarget(4, 4, 4)", "FlashRing(4, 4, 4)", "FlashCross(4, 4, 4)", "DrawLine(2.1, 4, 5.9, 4, 0.19)",
        "DrawLine(4, 2.1, 4, 5.9, 0.19)", "FlashRing(5, 5, 5)", "FlashThermal(6, 6, 6)",
        "FlashOctagon(7, 7, 7)", "FlashRound(8, 8, 8)"}},
      // Undefined apertures (all zero in the table, or missing from it) flash round, size 0.
      {{"D19", "X100Y100D03"}, {"FlashRound(100, 100, 0)"}},
      {{"D20", "X100Y100D03"}, {"FlashRound(100, 100, 0)"}},
      // G54 only selects; G55 selects and flashes at the current point.
      {{"G54D10", "X1Y1D03"}, {"FlashRound(1, 1, 1)"}},
      {{"X3Y4D02", "G55D10"}, {"FlashRound(3, 4, 1)"}},
      // D01 alone draws nothing; D07 changes nothing.
      {{"D10", "X0Y0D02", "D01", "D07", "X5Y0"}, {"DrawLine(0, 0, 5, 0, 1)"}},
      {{"X1Y1D02", "D01"}, {}},
      // An aperture select ends the draw mode.
      {{"D10", "X0Y0D01", "D11", "X5Y0"}, {"DrawLine(0, 0, 0, 0, 1)"}},
      // The program end is not drawn, and nothing after it is read.
      {{"X0Y0D02", "X10Y10D01M02", "X20Y20D01"}, {}},
      {{"X0Y0D02", "X10Y10D01", "M02", "X20Y20D01"}, {"DrawLine(0, 0, 10, 10, 0.1)"}},
      // Incremental and absolute coordinates.
      {{"G91", "X10Y0D02", "X10Y0D01"}, {"DrawLine(10, 0, 20, 0, 0.1)"}},
      {{"G91", "X10Y0D02", "G90", "X10Y0D01"}, {"DrawLine(10, 0, 10, 0, 0.1)"}},
      {{"X7Y3D02", "G91", "Y5D01"}, {"DrawLine(7, 3, 7, 8, 0.1)"}},
      // M30 takes the current point as origin of the absolute coordinates that follow.
      {{"X500Y700D02", "M30", "X100Y100D01"}, {"DrawLine(500, 700, 600, 800, 0.1)"}},
      {{"X500Y700D02", "M30", "G91", "X100Y100D01"}, {"DrawLine(500, 700, 600, 800, 0.1)"}},
      // Inch and metric codes do not scale.
      {{"G70", "X0Y0D02", "G71", "X10Y0D01"}, {"DrawLine(0, 0, 10, 0, 0.1)"}},
      // Arcs: G02 and G03 act only in their own statement.
      {{"X0Y0D02", "G75", "G02X100Y0I50J0D01", "X200Y0"},
       {"DrawArc(50, 0, 50, 0, 3.14159, 0.1)", "DrawLine(100, 0, 200, 0, 0.1)"}},
      {{"X0Y0D02", "G75", "G03X10Y0I5J0D01"}, {"DrawArc(5, 0, 5, 3.14159, 6.28319, 0.1)"}},
      {{"X0Y0D02", "G75", "G03X10Y0I8J3D01"},
       {"DrawArc(5, 6.9282, 8.544, 4.08726, 5.33752, 0.1)",
        "DrawArc(5, -6.9282, 8.544, 2.19593, 7.22885, 0.1)"}},
      {{"X0Y0D02", "G75", "G03X10Y0I1J2D01"}, {"DrawLine(0, 0, 10, 0, 0.1)"}},
      {{"X0Y0D02", "G75", "G03X0Y0I5J0D01"}, {"DrawLine(0, 0, 0, 0, 0.1)"}},
      {{"X0Y0D02", "G75", "G02I5J0D01"}, {}},
      {{"X0Y0D02", "G03X0Y0I5J0D01"}, {"DrawArc(5, 0, 5, 3.14159, 4.71239, 0.1)"}},
      {{"X0Y0D02", "G75", "G74", "G02X10Y10I10J0D01"}, {"DrawArc(10, 0, 10, 1.5708, 3.14159, 0.1)"}},
      // A clockwise single-quadrant arc that wraps keeps the quadrant it started in, with
      // its start brought into the first turn (cut at 3π to 7π/2).
      {{"X1000Y0D02", "G02X1100Y0I0J500D01"}, {"DrawArc(1000, 500, 500, 3.14159, 4.71239, 0.1)"}},
      {{"X0Y0D02", "G02X10Y0D01"}, {"DrawLine(0, 0, 10, 0, 0.1)"}},
      {{"X0Y0D02", "G75", "G02X10Y0I5D01"}, {"DrawLine(0, 0, 10, 0, 0.1)"}},
      // Flash'n Fly: off, only D03 statements flash; on, every move flashes until a D01,
      // D02 or an aperture select.
      {{"D10", "X0Y0D03", "X10Y0", "X20Y0"}, {"FlashRound(0, 0, 1)"}},
      {{"D10", "X0Y0D03", "X10Y0", "X20Y0"},
       {"FlashRound(0, 0, 1)", "FlashRound(10, 0, 1)", "FlashRound(20, 0, 1)"},
       true},
      {{"D10", "X0Y0D03", "D11", "X10Y0"}, {"FlashRound(0, 0, 1)"}, true},
      {{"D10", "X0Y0D03", "D02", "X10Y0"}, {"FlashRound(0, 0, 1)"}, true},
      {{"D10", "X0Y0D03", "X10Y0D01"}, {"FlashRound(0, 0, 1)", "DrawLine(0, 0, 10, 0, 1)"}, true},
  };
  for (const InterpretationCase& c : cases) {
    Settings.ConvertFlags = c.flashNFly ? 1 : 0;
    auto converter = Convert(c.statements);
    EXPECT_FALSE(converter->Aborted()) << Joined(c.statements);
    EXPECT_EQ(Joined(Primitives(*converter)), Joined(c.expected))
        << "statements: " << Joined(c.statements) << (c.flashNFly ? " (Flash'n Fly)" : "");
  }
}

TEST_F(Interpretation, LayerAndSquareApertureHooksComeInStatementOrder) {
  struct HookCase {
    std::vector<std::string> statements;
    std::vector<std::uint8_t> modes;
    std::vector<std::string> expected;
  };
  const HookCase cases[] = {
      {{"X0Y0D02"}, {0}, {"SelectLayer(0)", "SetSquareAperture(0)"}},
      {{"D11", "X0Y0D01", "X1Y1D03"},
       {0},
       {"SelectLayer(0)", "SetSquareAperture(0)", "SetSquareAperture(1)", "SelectLayer(0)",
        "DrawLine(0, 0, 0, 0, 2)", "SelectLayer(1)", "FlashSquare(1, 1, 2)"}},
      // Mode 1: no flash. Mode 2: no line and no SetSquareAperture after the first.
      {{"D11", "X0Y0D01", "X1Y1D03"},
       {1},
       {"SelectLayer(0)", "SetSquareAperture(0)", "SetSquareAperture(1)", "SelectLayer(0)",
        "DrawLine(0, 0, 0, 0, 2)", "SelectLayer(1)"}},
      {{"D11", "X0Y0D01", "X1Y1D03"},
       {2},
       {"SelectLayer(0)", "SetSquareAperture(0)", "SelectLayer(0)", "SelectLayer(1)",
        "FlashSquare(1, 1, 2)"}},
      {{"G55D10"},
       {0},
       {"SelectLayer(0)", "SetSquareAperture(0)", "SetSquareAperture(0)", "SelectLayer(1)",
        "FlashRound(0, 0, 1)"}},
      // Each pass starts afresh: absolute, at the origin, no aperture, linear.
      {{"G91", "X10Y0D02", "D10", "X10Y0D03"},
       {1, 2},
       {"SelectLayer(0)", "SetSquareAperture(0)", "SetSquareAperture(0)", "SelectLayer(1)", "SelectLayer(0)",
        "SetSquareAperture(0)", "SelectLayer(1)", "FlashRound(20, 0, 1)"}},
  };
  for (const HookCase& c : cases) {
    RecordingConverter::Options options;
    options.Modes = c.modes;
    auto converter = Convert(c.statements, options);
    EXPECT_EQ(Joined(converter->Calls), Joined(c.expected))
        << "statements: " << Joined(c.statements) << ", modes " << c.modes.size();
  }
}

TEST_F(Interpretation, CoordinatesAreScaledAndOffsetSizesScaled) {
  struct ScaleCase {
    std::vector<std::string> statements;
    RecordingConverter::Options options;
    std::vector<std::string> expected;
  };
  const ScaleCase cases[] = {
      {{"X1000Y500D03"}, {0.0254, 1.0, 0.0, 0.0, {0}}, {"FlashRound(25.4, 12.7, 0.1)"}},
      {{"X1000Y500D03"}, {0.0254, 1.0, 2.0, 3.0, {0}}, {"FlashRound(27.4, 15.7, 0.1)"}},
      {{"D13", "X10Y10D03"}, {2.0, 10.0, 0.0, 0.0, {0}}, {"FlashOval(20, 20, 30, 15)"}},
      // The default width is 0.1 output units, not scaled.
      {{"X0Y0D02", "X1Y0D01"}, {2.0, 10.0, 0.0, 0.0, {0}}, {"DrawLine(0, 0, 2, 0, 0.1)"}},
      // A first statement without X leaves X at the offset.
      {{"Y100D02", "Y200D01"}, {1.0, 1.0, 5.0, 7.0, {0}}, {"DrawLine(5, 107, 5, 207, 0.1)"}},
      // Incremental moves are scaled, not offset again.
      {{"G91", "X10Y10D02", "X10Y0D01"}, {2.0, 1.0, 5.0, 7.0, {0}}, {"DrawLine(25, 27, 45, 27, 0.1)"}},
      // After M30 a point lands where the extent pass counted it: origin and offset once.
      {{"X500Y700D02", "M30", "X100Y100D01"},
       {2.0, 1.0, 5.0, 7.0, {0}},
       {"DrawLine(1005, 1407, 1205, 1607, 0.1)"}},
  };
  for (const ScaleCase& c : cases) {
    auto converter = Convert(c.statements, c.options);
    EXPECT_EQ(Joined(Primitives(*converter)), Joined(c.expected)) << "statements: " << Joined(c.statements);
  }
}

// The interpretation itself, on a free-standing state: the arc tolerance is 0.6 × Scale.
TEST(StatementInterpreter, ArcToleranceScalesWithTheFrame) {
  struct Hooks : InterpretationHooks {
    void DrawRule(const TMotion& motion) override {
      arcs = motion.ArcCount;
      centreX = motion.Arcs[0].CX;
    }
    int arcs = -1;
    double centreX = 0.0;
  };
  for (double scale : {1.0, 0.1, 78.74}) {
    double curX = 0, curY = 0;
    bool incremental = false;
    StatementInterpreter interpreter(curX, curY, incremental, TFrame{scale, 0, 0}, false);
    interpreter.Start(0, 0);
    TGerberStatement stmt;
    ASSERT_TRUE(ParseStatement("G75", stmt));
    Hooks hooks;
    interpreter.Interpret(stmt, hooks);
    // The centre (5.5, 0.3) lies 0.5 off the bisector X = 5: within 0.6, one arc as given.
    ASSERT_TRUE(ParseStatement("G03X10Y0I5.5J0.3D01", stmt));
    interpreter.Interpret(stmt, hooks);
    EXPECT_EQ(hooks.arcs, 1) << "scale " << scale;
    EXPECT_NEAR(hooks.centreX, 5.5 * scale, 1e-9) << "scale " << scale;
    // 0.7 off: replaced by the two centres on the bisector.
    ASSERT_TRUE(ParseStatement("X0Y0D02", stmt));
    interpreter.Interpret(stmt, hooks);
    ASSERT_TRUE(ParseStatement("G03X10Y0I5.7J0.3D01", stmt));
    interpreter.Interpret(stmt, hooks);
    EXPECT_EQ(hooks.arcs, 2) << "scale " << scale;
    EXPECT_NEAR(hooks.centreX, 5 * scale, 1e-9) << "scale " << scale;
  }
}

TEST_F(Interpretation, ADrawingPassWithoutTheUsedTableFallsBackToARoundApertureOfTenthMillimetre) {
  RecordingConverter::Options options;
  options.SizeScale = 2.0;
  auto converter = Converter({"D10", "X1Y1D03", "X2Y0D01"}, options);
  ConversionDriver(*converter).DrawingPass(0);
  EXPECT_EQ(Joined(Primitives(*converter)), "FlashRound(1, 1, 0.2) | DrawLine(1, 1, 2, 0, 0.2)");
  EXPECT_DOUBLE_EQ(converter->ApertureWidth(), 0.2);
}

}  // namespace
}  // namespace kovran::test
