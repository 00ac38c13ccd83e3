// Whole conversions of extended Gerber (RS-274-X) files through the recording writer:
// the format and units, apertures and macros, arcs, regions, polarity, step and repeat,
// and the messages for what cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apertures/aperture_table.h"
#include "engine_fixture.h"

namespace kovran::test {
namespace {

// Each test writes Gerber text to a file, converts it with a converter that records its calls, and
// compares the recorded primitives with expected strings. Files that must convert go through a
// table of these cases or straight to the fixture's drawing helper, which also demands an extended
// file, no messages and no abort. The tests of several passes, of refused files and of format
// detection build the converter themselves, because they need the full record, a failure or no
// conversion at all. The message list of the fixture's user interface is shared by the cases of a
// test, so it has to be emptied before each conversion.
struct XCase {
  std::string name;
  std::string bytes;                  // the Gerber file
  std::vector<std::string> expected;  // the primitives after the pass's SetPolarity(0)
};

// For conversions that must succeed: a message or an abort counts as a failure even when the
// primitives match. Files expected to be refused can't go through these helpers.
class ExtendedReader : public EngineTest {
 protected:
  // Runs one whole conversion and returns its primitives in order. The checks inside are EXPECTs,
  // so a failing file is reported with its bytes and the caller still gets whatever was drawn. The
  // options default to an unscaled frame, in which the expected numbers are plain millimetres.
  std::vector<std::string> Drawn(const std::string& bytes, RecordingConverter::Options options = {}) {
    // Without this, a message from an earlier case of the same test would fail every later one.
    ui_.Messages.clear();
    RecordingConverter converter(WriteGerber(bytes), std::move(options));
    converter.Convert();
    std::vector<std::string> drawn = Primitives(converter);
    // Streams the first message, so that a failure shows which word the reader objected to.
    EXPECT_TRUE(ui_.Messages.empty()) << bytes << ": " << (ui_.Messages.empty() ? "" : ui_.Messages[0].Text);
    EXPECT_FALSE(converter.Aborted()) << bytes;
    EXPECT_TRUE(converter.ExtendedGerber()) << bytes;
    // Only the one at the very front goes, so a later return to polarity 0, as between step and
    // repeat copies, stays in the result and is compared. The empty test has to come first, since
    // front() needs an element.
    if (!drawn.empty() && drawn.front() == "SetPolarity(0)") drawn.erase(drawn.begin());
    return drawn;
  }

  // Joins both lists into one string, so order, count and text must all agree and a mismatch
  // prints the whole sequence. A failing case doesn't stop those after it.
  void Check(const std::vector<XCase>& cases) {
    for (const XCase& c : cases) EXPECT_EQ(Joined(Drawn(c.bytes)), Joined(c.expected)) << c.name;
  }
};

// Absolute coordinates with leading zeros left out, two integer and four decimal digits, in
// millimetres: X10000 is 1 mm and Y-20000 is -2 mm. Aperture sizes and step distances are decimal
// numbers and don't use this format.
const std::string kMm = "%FSLAX24Y24*%%MOMM*%";

TEST_F(ExtendedReader, CoordinatesFollowTheFormatAndTheUnit) {
  // With trailing zeros left out, X15 in a 2.4 format fills the two integer digits and means 15,
  // and Y2 means 20. A unit change applies to what follows: the aperture defined as 1 inch stays
  // 25.4 mm after G71, while X10000 becomes 1 mm and, after G70, 25.4 mm again. A number with a
  // decimal point is taken as written, so Y1.5 is 1.5 mm. In the last case M01 lets the reading go
  // on and M00 ends it, so the flash at X5Y5 is missing.
  Check({
      {"leading zeros left out, mm",
       kMm + "%ADD10C,0.5*%D10*X0Y0D02*X10000Y-20000D01*M02*",
       {"DrawLine(0, 0, 1, -2, 0.5)"}},
      {"trailing zeros left out: the digits are the leading ones",
       "%FSTAX24Y24*%%MOMM*%%ADD10C,0.5*%D10*X0Y0D02*X15Y2D01*M02*",
       {"DrawLine(0, 0, 15, 20, 0.5)"}},
      {"inch, aperture sizes in inch too",
       "%FSLAX23Y23*%%MOIN*%%ADD10C,0.01*%D10*X1000Y500D03*M02*",
       {"FlashRound(25.4, 12.7, 0.254)"}},
      {"incremental format",
       "%FSLIX24Y24*%%MOMM*%%ADD10C,1*%D10*X10000Y0D03*X10000Y10000D03*M02*",
       {"FlashRound(1, 0, 1)", "FlashRound(2, 1, 1)"}},
      {"G91 and G90, G71 and G70",
       "%FSLAX24Y24*%%MOIN*%%ADD10C,1*%G71*D10*X10000Y0D03*G91*X10000Y0D03*G90*G70*X10000Y0D03*M02*",
       {"FlashRound(1, 0, 25.4)", "FlashRound(2, 0, 25.4)", "FlashRound(25.4, 0, 25.4)"}},
      {"missing coordinates keep their value, signs, decimal points",
       kMm + "%ADD10C,1*%D10*X+20000Y30000D03*X-5000D03*Y1.5D03*M02*",
       {"FlashRound(2, 3, 1)", "FlashRound(-0.5, 3, 1)", "FlashRound(-0.5, 1.5, 1)"}},
      {"coordinates alone repeat the operation, G54 before a select, comments and attributes",
       kMm + "%TF.FileFunction,Copper,L1,Top*%G04 a comment*%ADD10C,1*%%TA.AperFunction,SMDPad*%"
             "%TO.N,GND*%G54D10*X0Y0D02*X10000D01*Y10000*%TD*%M02*",
       {"DrawLine(0, 0, 1, 0, 1)", "DrawLine(1, 0, 1, 1, 1)"}},
      {"blanks and line ends anywhere",
       "%FSLAX24Y24*%\r\n%MOMM*%\n%ADD10C,\r\n1*%\nD10*\r\nX1 0000Y0D03*\r\nM02*\r\n",
       {"FlashRound(1, 0, 1)"}},
      {"nothing after M02", kMm + "%ADD10C,1*%D10*X0Y0D03*M02*X1Y1D03*", {"FlashRound(0, 0, 1)"}},
      {"an old header: several blocks in one, sequence digits, neutral image statements; M01 and M00",
       "%FSLAN2X34Y34*MOMM*%%INBOARD*%%LNTOP*%%OFA0B0*%%SFA1B1*%%IPPOS*%%ASAXBY*%%MIA0B0*%%ADD10C,1*%"
       "G54D10*G55X10000Y20000D03*M01*X0Y0D03*M00*X5Y5D03*",
       {"FlashRound(1, 2, 1)", "FlashRound(0, 0, 1)"}},
  });
}

TEST_F(ExtendedReader, ApertureOutputScaleAndOffsetsAreTheWritersFrame) {
  // Output units: millimetres × CoordScale per GerberResolution plus the offsets; sizes
  // × SizeScale.
  Settings.GerberResolution = 0.5;
  RecordingConverter::Options options;
  options.CoordScale = 5.0;  // 10 units per mm
  options.SizeScale = 10.0;
  options.OffsetX = 100.0;
  options.OffsetY = -50.0;
  // The flash at (1, 2) mm lands at 1 × 10 + 100 = 110 and 2 × 10 - 50 = -30, where 10 is
  // CoordScale 5 over the resolution 0.5. The width 0.5 mm becomes 5 through SizeScale alone:
  // neither the offsets nor the resolution touch sizes.
  EXPECT_EQ(Joined(Drawn(kMm + "%ADD10C,0.5*%D10*X10000Y20000D03*X0Y0D02*X10000Y0D01*M02*", options)),
            "FlashRound(110, -30, 5) | DrawLine(100, -50, 110, -50, 5)");
}

TEST_F(ExtendedReader, StandardAperturesFlashByShapeAndTheRestAsComposites) {
  // In a composite, + marks an exposed contour and - one cut out; contour points are relative to
  // the flash position, which is why the circle flashed at (1, 0) still has its centre at 0 0.
  // Sizes are diameters or full widths: the hole of 0.5 gives radius 0.25, and the 1 by 3 obround
  // has straight sides from -1 to 1, (3 - 1) / 2 each way. The polygon is a composite even without
  // a hole.
  Check({
      {"circle, square, rectangle, obround",
       kMm + "%ADD10C,1*%%ADD11R,2X2*%%ADD12R,2X1*%%ADD13O,3X1.5*%D10*X0Y0D03*D11*D03*D12*D03*D13*D03*M02*",
       {"FlashRound(0, 0, 1)", "FlashSquare(0, 0, 2)", "FlashRectangle(0, 0, 2, 1)",
        "FlashOval(0, 0, 3, 1.5)"}},
      {"circle with a hole",
       kMm + "%ADD10C,2X0.5*%D10*X10000Y0D03*M02*",
       {"FlashComposite(1 0, D10 C, +[1 0, A 1 0 c 0 0 ccw] -[0.25 0, A 0.25 0 c 0 0 ccw])"}},
      {"rectangle with a hole",
       kMm + "%ADD10R,2X1X0.5*%D10*X0Y0D03*M02*",
       {"FlashComposite(0 0, D10 R, +[-1 -0.5, L 1 -0.5, L 1 0.5, L -1 0.5, L -1 -0.5] -[0.25 0, A 0.25 0 c "
        "0 0 "
        "ccw])"}},
      {"obround standing up",
       kMm + "%ADD10O,1X3X0.2*%D10*X0Y0D03*M02*",
       {"FlashComposite(0 0, D10 O, +[0.5 -1, L 0.5 1, A -0.5 1 c 0 1 ccw, L -0.5 -1, A 0.5 -1 c 0 -1 ccw] "
        "-[0.1 0, A 0.1 0 c 0 0 ccw])"}},
      {"square polygon turned by 45 degrees",
       kMm + "%ADD10P,2X4X45*%D10*X0Y0D03*M02*",
       {"FlashComposite(0 0, D10 P, +[0.707107 0.707107, L -0.707107 0.707107, L -0.707107 -0.707107, L "
        "0.707107 -0.707107, L 0.707107 0.707107])"}},
  });
}

// Both flashes must carry the same contours and differ only in position. Radius 1 becomes 2 and
// the hole's 0.5 becomes 1; scaling kept contours again at each flash would show as 4 and 2 in the
// second one.
TEST_F(ExtendedReader, CompositesAreBuiltOncePerCodeAndScaledBySizeScale) {
  RecordingConverter::Options options;
  options.SizeScale = 2.0;
  options.CoordScale = 2.0;
  const std::vector<std::string> drawn = Drawn(kMm + "%ADD10C,2X1*%D10*X0Y0D03*X10000Y0D03*M02*", options);
  EXPECT_EQ(Joined(drawn),
            "FlashComposite(0 0, D10 C, +[2 0, A 2 0 c 0 0 ccw] -[1 0, A 1 0 c 0 0 ccw]) | "
            "FlashComposite(2 0, D10 C, +[2 0, A 2 0 c 0 0 ccw] -[1 0, A 1 0 c 0 0 ccw])");
}

TEST_F(ExtendedReader, MacrosEvaluateVariablesExpressionsAndExposure) {
  // In the rounded rectangle $5 = 0.25 × 2 = 0.5 is the corner diameter, so the first corner has
  // radius 0.25 round (0.5, 0.25) and starts at x = 0.75. In DONUT, $1-2x$2/4 with 2 and 1 is 2 -
  // 0.5 = 1.5, a cut of radius 0.75. Its last circle sits at (-2, 0) and turns 90 degrees about
  // the macro's origin to (0, -2). The thermal's corners lie half a gap from the axes: √(1 - 0.1²)
  // = 0.994987 outside and √(0.5² - 0.1²) = 0.489898 inside; with no inner circle, both inner
  // corners fall together at 0.1, 0.1.
  Check({
      // The rounded rectangle CAD programs write: four corner circles, two centre lines.
      {"rounded rectangle",
       kMm + "%AMRoundRect*0 Rectangle with rounded corners*$5=$1x2*"
             "1,1,$5,$2,$3*1,1,$5,-$2,$3*1,1,$5,-$2,-$3*1,1,$5,$2,-$3*"
             "21,1,$2x2+$5,$3x2,0,0,0*21,1,$2x2,($3x2)+$5,0,0,0*%"
             "%ADD10RoundRect,0.25X0.5X0.25*%D10*X0Y0D03*M02*",
       {"FlashComposite(0 0, D10 RoundRect, +[0.75 0.25, A 0.75 0.25 c 0.5 0.25 ccw] +[-0.25 0.25, A -0.25 "
        "0.25 "
        "c -0.5 0.25 ccw] +[-0.25 -0.25, A -0.25 -0.25 c -0.5 -0.25 ccw] +[0.75 -0.25, A 0.75 -0.25 c 0.5 "
        "-0.25 "
        "ccw] +[-0.75 -0.25, L 0.75 -0.25, L 0.75 0.25, L -0.75 0.25, L -0.75 -0.25] +[-0.5 -0.5, L 0.5 "
        "-0.5, L 0.5 0.5, L -0.5 "
        "0.5, L -0.5 -0.5])"}},
      {"exposure off, precedence, unary minus and rotation",
       kMm + "%AMDONUT*1,1,$1,0,0*1,0,$1-2x$2/4,0,0*1,1,0.5,-(1+1),0,90*%%ADD11DONUT,2X1*%D11*X0Y0D03*M02*",
       {"FlashComposite(0 0, D11 DONUT, +[1 0, A 1 0 c 0 0 ccw] -[0.75 0, A 0.75 0 c 0 0 ccw] +[0 -1.75, A 0 "
        "-1.75 c 0 -2 ccw])"}},
      {"thermal: the ring's four quarters between the arms of the gap",
       kMm + "%AMTH*7,0,0,2,1,0.2,0*%%ADD12TH*%D12*X0Y0D03*M02*",
       {"FlashComposite(0 0, D12 TH, +[0.994987 0.1, A 0.1 0.994987 c 0 0 ccw, L 0.1 0.489898, A 0.489898 "
        "0.1 c 0 0 cw, L 0.994987 0.1] +[-0.1 0.994987, A -0.994987 0.1 c 0 0 ccw, L -0.489898 0.1, A -0.1 "
        "0.489898 c 0 0 cw, L -0.1 0.994987] +[-0.994987 -0.1, A -0.1 -0.994987 c 0 0 ccw, L -0.1 -0.489898, "
        "A -0.489898 -0.1 c 0 0 cw, L -0.994987 -0.1] +[0.1 -0.994987, A 0.994987 -0.1 c 0 0 ccw, L 0.489898 "
        "-0.1, A 0.1 -0.489898 c 0 0 cw, L 0.1 -0.994987])"}},
      // A thermal exposes its quarters only: it cuts nothing out of the disc before it.
      {"thermal without a hole after a larger disc",
       kMm + "%AMPAD*1,1,3,0,0*7,0,0,2,0,0.2,0*%%ADD12PAD*%D12*X0Y0D03*M02*",
       {"FlashComposite(0 0, D12 PAD, +[1.5 0, A 1.5 0 c 0 0 ccw] +[0.994987 0.1, A 0.1 0.994987 c 0 0 ccw, "
        "L 0.1 0.1, L 0.994987 0.1] +[-0.1 0.994987, A -0.994987 0.1 c 0 0 ccw, L -0.1 0.1, L -0.1 0.994987] "
        "+[-0.994987 -0.1, A -0.1 -0.994987 c 0 0 ccw, L -0.1 -0.1, L -0.994987 -0.1] +[0.1 -0.994987, A "
        "0.994987 -0.1 c 0 0 ccw, L 0.1 -0.1, L 0.1 -0.994987])"}},
      {"outline, polygon and vector line in inch",
       "%FSLAX24Y24*%%MOIN*%%AMSHAPES*4,1,3,0,0,1,0,0,1,0,0,0*5,1,3,0,0,2,0*20,1,0.1,0,0,1,0,0*%"
       "%ADD13SHAPES*%D13*X0Y0D03*M02*",
       {"FlashComposite(0 0, D13 SHAPES, +[0 0, L 25.4 0, L 0 25.4, L 0 0] +[25.4 0, L -12.7 21.997, L -12.7 "
        "-21.997, L 25.4 0] +[0 -1.27, L 25.4 -1.27, L 25.4 1.27, L 0 1.27, L 0 -1.27])"}},
  });
}

// DrawArc takes centre, radius, start angle, end angle in radians and width, always
// counter-clockwise with the end above the start. A clockwise arc therefore swaps its ends, and
// one crossing zero gets 2π added: from (0, 1) clockwise to (-1, 0) runs from π to π/2 + 2π =
// 7.85398.
TEST_F(ExtendedReader, ArcsRunCounterClockwiseInEveryQuadrantMode) {
  const std::string head = kMm + "%ADD10C,0.2*%D10*";
  Check({
      {"multi-quadrant, counter-clockwise",
       head + "G75*X10000Y0D02*G03X0Y10000I-10000J0D01*M02*",
       {"DrawArc(0, 0, 1, 0, 1.5708, 0.2)"}},
      {"multi-quadrant, clockwise: the same arc from its other end",
       head + "G75*X0Y10000D02*G02X10000Y0I0J-10000D01*M02*",
       {"DrawArc(0, 0, 1, 0, 1.5708, 0.2)"}},
      {"three quarters clockwise, crossing the zero angle",
       head + "G75*X0Y10000D02*G02X-10000Y0I0J-10000D01*M02*",
       {"DrawArc(0, 0, 1, 3.14159, 7.85398, 0.2)"}},
      {"full circle",
       head + "G75*X10000Y0D02*G03X10000Y0I-10000J0D01*M02*",
       {"DrawArc(0, 0, 1, 0, 6.28319, 0.2)"}},
      {"single quadrant: the centre's signs from the quarter turn",
       head + "G74*X10000Y0D02*G03X0Y10000I10000J0D01*M02*",
       {"DrawArc(0, 0, 1, 0, 1.5708, 0.2)"}},
      {"single quadrant, clockwise",
       head + "G74*X0Y10000D02*G02X10000Y0I0J10000D01*M02*",
       {"DrawArc(0, 0, 1, 0, 1.5708, 0.2)"}},
      {"single quadrant: a quarter whose rounded end lies a digit past the quarter turn",
       head + "G74*X10000Y0D02*G03X-1Y10000I10000J0D01*M02*",
       {"DrawArc(0, 0, 1, 0, 1.5709, 0.2)"}},
      {"the interpolation mode is modal",
       head + "G75*G03*X10000Y0D02*X0Y10000I-10000J0D01*X-10000Y0I0J-10000D01*G01*X0Y0D01*M02*",
       {"DrawArc(0, 0, 1, 0, 1.5708, 0.2)", "DrawArc(0, 0, 1, 1.5708, 3.14159, 0.2)",
        "DrawLine(-1, 0, 0, 0, 0.2)"}},
  });
}

TEST_F(ExtendedReader, RectanglesDrawnAlongALineFillTheirSweptArea) {
  // The outline encloses the rectangle at both ends and everything between. Along X, the 2 by 1
  // rectangle moved from 0 to 1 covers -1 to 2. On the diagonal, the two corners lying inside the
  // sweep drop out and six remain.
  Check({
      {"along X",
       kMm + "%ADD11R,2X1*%D11*X0Y0D02*X10000Y0D01*M02*",
       {"FillRegion(-1 -0.5, L 2 -0.5, L 2 0.5, L -1 0.5, L -1 -0.5)"}},
      {"diagonal: a hexagon",
       kMm + "%ADD11R,2X2*%D11*X0Y0D02*X10000Y10000D01*M02*",
       {"FillRegion(-1 -1, L 1 -1, L 2 0, L 2 2, L 0 2, L -1 1, L -1 -1)"}},
  });
}

TEST_F(ExtendedReader, RegionsFillEachContourWithLinesAndArcs) {
  // A D02 inside the region starts a new contour, and each contour becomes its own FillRegion. The
  // closing line is added only where the last point isn't the first. Unlike a drawn arc, a contour
  // arc keeps its direction, so the clockwise circle stays cw.
  Check({
      {"two contours, the second closed by the reader",
       kMm + "G36*X0Y0D02*X10000Y0D01*X10000Y10000D01*X0Y10000D01*X0Y0D01*"
             "X20000Y0D02*X30000Y0D01*X20000Y10000D01*G37*M02*",
       {"FillRegion(0 0, L 1 0, L 1 1, L 0 1, L 0 0)", "FillRegion(2 0, L 3 0, L 2 1, L 2 0)"}},
      {"a quarter disc",
       kMm + "G36*G75*X0Y0D02*G01X10000Y0D01*G03X0Y10000I-10000J0D01*G01X0Y0D01*G37*M02*",
       {"FillRegion(0 0, L 1 0, A 0 1 c 0 0 ccw, L 0 0)"}},
      {"a clockwise full circle",
       kMm + "G36*G75*X10000Y0D02*G02X10000Y0I-10000J0D01*G37*M02*",
       {"FillRegion(1 0, A 1 0 c 0 0 cw)"}},
      {"a region without an aperture, then a draw with one",
       kMm + "%ADD10C,1*%G36*X0Y0D02*X10000Y0D01*X0Y10000D01*G37*D10*X0Y0D02*X10000Y0D01*M02*",
       {"FillRegion(0 0, L 1 0, L 0 1, L 0 0)", "DrawLine(0, 0, 1, 0, 1)"}},
  });
}

// Calls the converter directly, since every SetPolarity counts here, including the one that opens
// each pass.
TEST_F(ExtendedReader, PolarityChangesAreHandedOnInOrderInEveryPass) {
  const std::string file = kMm +
                           "%ADD10C,1*%D10*G36*X0Y0D02*X10000Y0D01*X0Y10000D01*G37*"
                           "%LPC*%X0Y0D03*%LPC*%%LPD*%X10000Y0D03*%LMN*%%LR0*%%LS1*%M02*";
  RecordingConverter::Options options;
  // Two passes over the same file: regions belong to the line pass and flashes to the other, yet
  // both have to replay every polarity change.
  options.Modes = {kDrawLinesOnly, kDrawFlashesOnly};
  RecordingConverter converter(WriteGerber(file), options);
  converter.Convert();
  EXPECT_TRUE(ui_.Messages.empty());
  // Each pass opens with SetPolarity(0). The second %LPC*% changes nothing and is not handed on,
  // and the neutral mirroring, rotation and scaling statements leave no trace.
  EXPECT_EQ(Joined(Primitives(converter)),
            "SetPolarity(0) | FillRegion(0 0, L 1 0, L 0 1, L 0 0) | SetPolarity(1) | SetPolarity(0) | "
            "SetPolarity(0) | SetPolarity(1) | FlashRound(0, 0, 1) | SetPolarity(0) | FlashRound(1, 0, 1)");
}

TEST_F(ExtendedReader, StepAndRepeatPlaysItsBlockAtEveryOffset) {
  // Copies run along X first, then Y: 0 0, 5 0, 0 3, 5 3. The offset ends with the block, so
  // X100000 after it is plainly 10. Before a further copy, polarity and aperture go back to what
  // they were when the block opened, so the block's own %LPC*% or D11 can't leak into the next
  // copy. An empty SR, another SR, M02 or the end of the data all have to play the open block, or
  // its primitives would be lost.
  Check({
      {"two by two",
       kMm + "%ADD10C,1*%D10*%SRX2Y2I5J3*%X0Y0D03*%SR*%X100000Y0D03*M02*",
       {"FlashRound(0, 0, 1)", "FlashRound(5, 0, 1)", "FlashRound(0, 3, 1)", "FlashRound(5, 3, 1)",
        "FlashRound(10, 0, 1)"}},
      {"every copy starts with the polarity of the block's start",
       kMm + "%ADD10C,1*%D10*%SRX2Y1I5J0*%X0Y0D03*%LPC*%X10000Y0D03*%SR*%M02*",
       {"FlashRound(0, 0, 1)", "SetPolarity(1)", "FlashRound(1, 0, 1)", "SetPolarity(0)",
        "FlashRound(5, 0, 1)", "SetPolarity(1)", "FlashRound(6, 0, 1)"}},
      {"regions and draws in the block, closed by the next step and repeat",
       kMm + "%ADD10C,1*%D10*%SRX1Y2I0J2*%G36*X0Y0D02*X10000Y0D01*X0Y10000D01*G37*X0Y0D02*X10000Y0D01*"
             "%SRX1Y1I0J0*%X0Y0D03*M02*",
       {"FillRegion(0 0, L 1 0, L 0 1, L 0 0)", "DrawLine(0, 0, 1, 0, 1)",
        "FillRegion(0 2, L 1 2, L 0 3, L 0 2)", "DrawLine(0, 2, 1, 2, 1)", "FlashRound(0, 0, 1)"}},
      {"every copy starts with the aperture of the block's start",
       kMm + "%ADD10C,1*%%ADD11C,2*%D10*%SRX2Y1I5J0*%X0Y0D03*D11*X10000Y0D03*%SR*%M02*",
       {"FlashRound(0, 0, 1)", "FlashRound(1, 0, 2)", "FlashRound(5, 0, 1)", "FlashRound(6, 0, 2)"}},
      {"closed by the program end",
       kMm + "%ADD10C,1*%D10*%SRX2Y1I1J0*%X0Y0D03*M02*",
       {"FlashRound(0, 0, 1)", "FlashRound(1, 0, 1)"}},
      {"closed by the end of the data",
       kMm + "%ADD10C,1*%D10*%SRX1Y2I0J1*%X0Y0D03*",
       {"FlashRound(0, 0, 1)", "FlashRound(0, 1, 1)"}},
      {"inch steps",
       "%FSLAX24Y24*%%MOIN*%%ADD10C,0.1*%D10*%SRX2Y1I0.5J0*%X0Y0D03*%SR*%M02*",
       {"FlashRound(0, 0, 2.54)", "FlashRound(12.7, 0, 2.54)"}},
  });
}

struct ErrorCase {
  std::string name;
  std::string bytes;
  // The whole expected text: the statement followed by the offending word without its asterisk, or
  // by the parameter block with its percent signs.
  std::string message;
};

// Messages tell apart what isn't understood, what is understood but can't be drawn, and a missing
// aperture. A macro's faults in its arithmetic are reported at the %ADD that uses it, since only
// there do its variables have values, while the moire primitive is refused in the %AM block
// itself.
TEST_F(ExtendedReader, WhatCannotBeReadEndsTheConversionWithItsStatement) {
  const std::string u = "Unbekannter Befehl in Gerber-Datei :";
  const std::string n = "Nicht darstellbarer Befehl in Gerber-Datei :";
  const std::string d = "Undefinierte Blende in Gerber-Datei :";
  // A defined and selected aperture, so that the statement added by the case is the only thing
  // wrong.
  const std::string c1 = kMm + "%ADD10C,1*%D10*";
  const ErrorCase cases[] = {
      {"undefined aperture", kMm + "D10*X0Y0D03*", d + "D10"},
      {"flash before any select", kMm + "X0Y0D03*", d + "X0Y0D03"},
      {"unknown word", c1 + "N10X5*", u + "N10X5"},
      {"D-code 0", c1 + "D00*", u + "D00"},
      {"unknown G code", c1 + "G99*", u + "G99"},
      {"unknown parameter block", c1 + "%XY12*%", u + "%XY12*%"},
      {"block never closed", kMm + "%MOMM*", u + "MOMM*X0Y0D03*M02*"},
      {"word ended by a percent sign", c1 + "X0Y0D03%", u + "X0Y0D03"},
      {"bad format", "%FSLAX2Y24*%", u + "%FSLAX2Y24*%"},
      {"bad unit", "%FSLAX24Y24*%%MOCM*%", u + "%MOCM*%"},
      {"number with two points", c1 + "X1.2.3Y0D03*", u + "X1.2.3Y0D03"},
      {"letter twice", c1 + "X1X2D03*", u + "X1X2D03"},
      {"aperture of an unknown macro", kMm + "%ADD10Q,1*%", u + "%ADD10Q,1*%"},
      {"circle without its size", kMm + "%ADD10C*%", u + "%ADD10C*%"},
      {"negative size", kMm + "%ADD10C,-1*%", u + "%ADD10C,-1*%"},
      {"polygon of two vertices", kMm + "%ADD10P,1X2*%", u + "%ADD10P,1X2*%"},
      {"macro dividing by zero", kMm + "%AMBAD*1,1,$1/0,0,0*%%ADD10BAD,1*%", u + "%ADD10BAD,1*%"},
      {"macro with an unclosed parenthesis", kMm + "%AMBAD*1,1,(1,0,0*%%ADD10BAD*%", u + "%ADD10BAD*%"},
      {"moire primitive", kMm + "%AMM*6,0,0,5,0.5,0.5,2,0.1,6,0*%", u + "%AMM*6,0,0,5,0.5,0.5,2,0.1,6,0*%"},
      {"thermal with its inner diameter beyond the outer", kMm + "%AMT*7,0,0,1,2,0.1,0*%%ADD10T*%",
       u + "%ADD10T*%"},
      {"flash in a region", c1 + "G36*X0Y0D03*", u + "X0Y0D03"},
      {"region end without a region", c1 + "G37*", u + "G37"},
      {"step and repeat of no copies", c1 + "%SRX0Y1I1J1*%", u + "%SRX0Y1I1J1*%"},
      {"arc with a rectangle", kMm + "%ADD11R,1X1*%D11*G75*X0Y0D02*G03X10000Y0I5000J0D01*",
       n + "G03X10000Y0I5000J0D01"},
      {"line with an obround", kMm + "%ADD11O,1X2*%D11*X0Y0D02*X10000Y0D01*", n + "X10000Y0D01"},
      {"mirroring", c1 + "%LMX*%", n + "%LMX*%"},
      {"rotation", c1 + "%LR45*%", n + "%LR45*%"},
      {"scaling", c1 + "%LS0.5*%", n + "%LS0.5*%"},
      {"negative image", c1 + "%IPNEG*%", n + "%IPNEG*%"},
      {"offset", c1 + "%OFA1B0*%", n + "%OFA1B0*%"},
  };
  for (const ErrorCase& c : cases) {
    ui_.Messages.clear();
    // The added flash and program end would draw or raise a second message if reading went on past
    // the fault. For the unclosed block they are swallowed into it, which is why they appear in
    // its expected message.
    RecordingConverter converter(WriteGerber(c.bytes + "X0Y0D03*M02*"));
    converter.Convert();
    // ASSERT because the next line reads Messages[0]; it leaves the test, so the remaining cases
    // aren't run after a failure here.
    ASSERT_EQ(ui_.Messages.size(), 1u) << c.name;
    EXPECT_EQ(ui_.Messages[0].Text, c.message) << c.name;
    EXPECT_TRUE(converter.Aborted()) << c.name;
    // Not even a SetPolarity(0) may be recorded: the fault has to be found before any drawing pass
    // begins.
    EXPECT_EQ(Joined(Primitives(converter)), "") << c.name;
  }
}

TEST_F(ExtendedReader, OnlyAFormatStatementAsTheFirstBlockMakesAFileExtended) {
  // Comments, attributes, blanks and line ends before the format statement don't matter, but any
  // other block, such as %MOMM*%, settles it as not extended even if a format statement follows.
  // Attributes alone are not enough.
  const std::pair<std::string, bool> cases[] = {
      {"%FSLAX24Y24*%", true},
      // Attributes before the format statement, as CAD programs write them, are passed over.
      {"G04 written by a CAD "
       "program*\r\n%TF.GenerationSoftware,X*%\r\n%TF.FileFunction,Copper*%%FSLAX46Y46*%",
       true},
      {"%TF.GenerationSoftware,X*%\r\n%MOMM*%%FSLAX46Y46*%", false},
      {"%TF.GenerationSoftware,X*%", false},
      {"G04 a comment first*\r\n%FSLAX24Y24*%", true},
      {"\r\n% FSLAX24Y24*%", true},
      {"%MOMM*%%FSLAX24Y24*%", false},
      {"X0Y0D02*", false},
  };
  // The answer is already there after construction; Convert isn't called, as most of these heads
  // are not complete files.
  for (const auto& [head, extended] : cases) {
    RecordingConverter converter(WriteGerber(head));
    EXPECT_EQ(converter.ExtendedGerber(), extended) << head;
  }
}

}  // namespace
}  // namespace kovran::test
