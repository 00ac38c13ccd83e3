// Whole BLD conversions: the file decodes back into the primitives the drawing pass
// produced; resolution steps, layers, the record limit and failing output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "aborted_output.h"
#include "bld_fixture.h"
#include "bld_test_util.h"
#include "gerber/geometry.h"
#include "settings/settings.h"

namespace kovran::test {
namespace {

std::string AsString(const BldRecordBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

/// A decoded length in editor units against the millimetres the writer was handed.
void ExpectUnits(int units, double mm, double editorUnit, const char* what) {
  // Rounding to the nearest unit may be off by half a unit, 0.0127 mm at 0.0254 mm a unit; the
  // 1e-9 absorbs floating-point noise.
  EXPECT_LE(std::fabs(units * editorUnit - mm), editorUnit / 2 + 1e-9)
      << what << ": " << units << " units for " << mm << " mm";
}

/// Degrees of a decoded angle against radians, modulo a turn.
void ExpectDegrees(int degrees, double radians, const char* what) {
  // remainder brings the difference into -180..180, so 359 degrees against -1 counts as equal.
  const double diff = std::remainder(degrees - RadToDeg(radians), 360.0);
  EXPECT_LE(std::fabs(diff), 0.5 + 1e-9) << what << ": " << degrees << " for " << RadToDeg(radians);
}

/// How many records a primitive writes.
std::size_t RecordsOf(const PrimitiveCall& call) { return call.Name == "FlashThermal" ? 4 : 1; }

/// Checks that `item` (the index-th record of the call) means what `call` asked for.
void ExpectMeans(const BldItem& item, const PrimitiveCall& call, std::size_t index, double eu) {
  // The arguments by primitive: a line has both ends and the width; an arc has centre, radius,
  // start, end and width; a flash has its centre and one or two sizes.
  const std::vector<double>& a = call.Args;
  SCOPED_TRACE(call.Name + " -> " + Describe(item));
  EXPECT_EQ(item.Layer, call.Layer);
  EXPECT_TRUE(item.StrayBytes.empty());
  if (call.Name == "DrawLine") {
    // A square aperture moved along an axis sweeps a rectangle, which the format can store
    // exactly. On a diagonal it does not, and a plain line is expected instead.
    const bool alongAxis = std::fabs(a[2] - a[0]) < Eps || std::fabs(a[3] - a[1]) < Eps;
    if (call.Square && alongAxis) {
      ASSERT_EQ(item.Kind, "rect");
      // Sets a drawn track apart from a flashed rectangle, for which 0 is expected further down.
      EXPECT_EQ(item.LineFlag, 1);
      // The rectangle reaches half the aperture beyond both ends: 10 mm drawn with a 1 mm square
      // start 0.5 mm before the smaller end and are 11 mm long.
      ExpectUnits(item.X, std::min(a[0], a[2]) - a[4] / 2, eu, "corner x");
      ExpectUnits(item.Y, std::min(a[1], a[3]) - a[4] / 2, eu, "corner y");
      ExpectUnits(item.Width, std::fabs(a[2] - a[0]) + a[4], eu, "width");
      ExpectUnits(item.Height, std::fabs(a[3] - a[1]) + a[4], eu, "height");
    } else {
      ASSERT_EQ(item.Kind, "line");
      ExpectUnits(item.X, a[0], eu, "x1");
      ExpectUnits(item.Y, a[1], eu, "y1");
      ExpectUnits(item.EndX, a[2], eu, "x2");
      ExpectUnits(item.EndY, a[3], eu, "y2");
      ExpectUnits(item.Width, a[4], eu, "width");
    }
    return;
  }
  if (call.Name == "DrawArc" || call.Name == "FlashThermal") {
    ASSERT_EQ(item.Kind, "arc");
    ExpectUnits(item.X, a[0], eu, "cx");
    ExpectUnits(item.Y, a[1], eu, "cy");
    EXPECT_EQ(item.RadiusX, item.RadiusY);
    // The start is brought into 0..359 and the end stays above it by at most a full turn, so an
    // arc through zero ends beyond 359 and a full circle spans 360, not 0.
    EXPECT_GE(item.Start, 0);
    EXPECT_LE(item.Start, 359);
    EXPECT_GT(item.End, item.Start);
    EXPECT_LE(item.End, item.Start + 360);
    if (call.Name == "DrawArc") {
      ExpectUnits(item.RadiusX, a[2], eu, "radius");
      ExpectUnits(item.Width, a[5], eu, "width");
      ExpectDegrees(item.Start, a[3], "start");
      ExpectDegrees(item.End - item.Start, a[4] - a[3], "span");
    } else {
      // The outer edge lies at 0.475 + 0.05 / 2 = 0.5 of the size, so the arcs keep the outline of
      // the pad.
      ExpectUnits(item.RadiusX, 0.475 * a[2], eu, "radius");
      ExpectUnits(item.Width, 0.05 * a[2], eu, "width");
      // Four arcs of 74 degrees start at 8, 98, 188 and 278, which leaves gaps of 16 degrees
      // centred on the axes: the last arc ends at 352 and the first starts at 8.
      EXPECT_EQ(item.Start, 8 + 90 * static_cast<int>(index));
      EXPECT_EQ(item.End - item.Start, 74);
    }
    return;
  }
  if (call.Name == "FlashRectangle") {
    ASSERT_EQ(item.Kind, "rect");
    EXPECT_EQ(item.LineFlag, 0);
    ExpectUnits(item.X, a[0] - a[2] / 2, eu, "corner x");
    ExpectUnits(item.Y, a[1] - a[3] / 2, eu, "corner y");
    ExpectUnits(item.Width, a[2], eu, "width");
    ExpectUnits(item.Height, a[3], eu, "height");
    return;
  }
  ExpectUnits(item.X, a[0], eu, "x");
  ExpectUnits(item.Y, a[1], eu, "y");
  if (call.Name == "FlashOval") {
    ASSERT_EQ(item.Kind, "oval");
    // An unrotated oval stands upright, so a wide one is turned by 90 degrees. A pad of 2 by 1 mm
    // has width 1, straight part 1 and rotation 90; equal sides need no turn.
    const bool wide = a[2] > a[3];
    EXPECT_EQ(item.Rotation, wide ? 90 : 0);
    ExpectUnits(item.Size, std::min(a[2], a[3]), eu, "width");
    ExpectUnits(item.Straight, std::fabs(a[2] - a[3]), eu, "straight");
    return;
  }
  // The names left over at this point, FlashRound and FlashRing, share the round record and differ
  // in the hole, which is 0.9 of the diameter for a ring and 0 otherwise.
  const std::string kind = call.Name == "FlashSquare"    ? "square"
                           : call.Name == "FlashOctagon" ? "octagon"
                                                         : "round";
  ASSERT_EQ(item.Kind, kind);
  ExpectUnits(item.Size, a[2], eu, "size");
  if (kind == "round") ExpectUnits(item.Hole, call.Name == "FlashRing" ? 0.9 * a[2] : 0.0, eu, "hole");
}

TEST_F(BldTest, ConvertedBoardDecodesBackIntoTheDrawnPrimitives) {
  // Two different layers, so that a pad on the trace layer or a track on the pad layer shows up.
  Settings.BldTraceLayer = 1;
  Settings.BldPadLayer = 3;
  const auto converter = Convert({
      "G75",
      "D10",
      "X0Y0D02",
      "X1000Y0D01",
      "X1000Y1000D01",           // two tracks
      "G03X0Y1000I-500J0D01",    // a half circle, counter-clockwise
      "G02X-500Y500I0J-500D01",  // a quarter, clockwise
      "G01",
      "D11",
      "X2000Y0D02",
      "X3000Y0D01",  // square aperture: rectangles
      "X3000Y500D01",
      "X3500Y1000D01",  // ... and a diagonal track
      "D18",
      "X500Y500D03",
      "D11",
      "X1500Y500D03",
      "D12",
      "X2500Y1500D03",
      "D13",
      "X1000Y2000D03",
      "D14",
      "X2000Y2000D03",
      "D15",
      "X3000Y2000D03",
      "D16",
      "X4000Y2000D03",
      "D17",
      "X4000Y500D03",
      "M02",
  });
  EXPECT_FALSE(converter->Aborted());
  EXPECT_EQ(ui_.RowText(10), " Konversion beendet.");
  EXPECT_EQ(ui_.RowText(6), " Ausgabe-Dateiformat : BLD-Format (GEDDY-CAD 5.0)");
  // eight blanks after the name, then the activity indicator at column 47
  EXPECT_EQ(ui_.RowText(2), " Konversion der Gerber-Datei: BOARD.GRB       [|]");

  std::vector<std::string> names;
  for (const PrimitiveCall& call : converter->Calls) names.push_back(call.Name);
  // Fifteen drawing statements give seventeen calls, because the target flashed with D15 consists
  // of two lines and a ring.
  const std::vector<std::string> expectedNames = {
      "DrawLine", "DrawLine",   "DrawArc",     "DrawArc",        "DrawLine",    "DrawLine",
      "DrawLine", "FlashRound", "FlashSquare", "FlashRectangle", "FlashOval",   "FlashRing",
      "DrawLine", "DrawLine",   "FlashRing",   "FlashThermal",   "FlashOctagon"};
  // Has to stop the test on a mismatch, since calls 7 and 12 are picked by position below.
  ASSERT_EQ(names, expectedNames);

  const BldFile file = Output();
  ASSERT_EQ(file.Problem, "");
  // The unit is taken from the file itself, so lengths are judged as a reader of the file would
  // see them.
  const double eu = file.Header.EditorUnit;
  EXPECT_NEAR(eu, 0.0254, 1e-12);
  std::size_t expectedRecords = 0;
  // The thermal pad counts four times, so 17 calls make 20 records, and 25 with the header.
  for (const PrimitiveCall& call : converter->Calls) expectedRecords += RecordsOf(call);
  ASSERT_EQ(file.Items.size(), expectedRecords) << DumpItems(file);
  EXPECT_EQ(converter->RecordCount(), expectedRecords + 5);

  std::size_t at = 0;
  for (const PrimitiveCall& call : converter->Calls) {
    // `at` runs through the items in call order, so records written in another order fail as well.
    for (std::size_t i = 0; i < RecordsOf(call); ++i) ExpectMeans(file.Items[at++], call, i, eu);
  }
  // Pads on the pad layer, everything drawn on the trace layer (the target's cross too).
  EXPECT_EQ(converter->Calls.front().Layer, 1);
  EXPECT_EQ(converter->Calls.back().Layer, 3);
  // Call 12 is the first line of the D15 target: a line that belongs to a flash takes the pad
  // layer 3, not the trace layer 1.
  EXPECT_EQ(converter->Calls[12].Layer, 3);

  // The leftmost pad (the arc's end at X −5 mm is no pad) lands on the 2.54 mm grid
  // beside the offset: the drawing's origin moved by 2.54 − (−5) − aligned pad corner.
  const PrimitiveCall& leftPad = converter->Calls[7];
  const double grids = (leftPad.Args[0] - Settings.BldOffsetX) / 2.54;
  EXPECT_NEAR(grids, std::round(grids), 1e-9) << leftPad.Args[0];
}

TEST_F(BldTest, LargeBoardCoarsensTheResolutionInTwoSteps) {
  // 400 mm wide and no pad: the drawing starts 2.54 mm further in (5.08 mm), 405.08 mm
  // at 0.0254 mm are 15948 units; 0.03175 still 12758; 0.0635 gives 6379.
  const auto converter = Convert({"D10", "X0Y0D02", "X40000Y0D01", "M02"});
  ASSERT_FALSE(converter->Aborted());
  EXPECT_NEAR(converter->EditorUnit(), 0.0635, 1e-15);
  EXPECT_EQ(ui_.RowText(7), " Zeichnung für gewählte Editor-Auflösung zu groß.");
  EXPECT_EQ(ui_.RowText(8), " Editor-Auflösung nun:  0.06350       (mm)");

  // The zoom stands at 0A 00, that is 10, although the width of 405.08 mm alone would give less.
  // In the track record 5.08 mm / 0.0635 is 80 (50 00), 405.08 mm is 6379 (EB 18) and 0.254 mm is
  // 4.
  const std::string expected =
      AsString(
          Hex37("00 00 0A 00 10 05 00 00 00 00 7D 5E BA 49 0C 02 0A 00 FF 00 00 14 03 00 14 03 05 1F 04 04 "
                "00 1F 00 01 04 00 00")) +
      AsString(
          Hex37("00 00 00 00 00 00 00 00 00 00 11 86 00 00 00 00 20 85 00 00 00 00 20 2D 00 84 00 00 00 00 "
                "20 01 01 01 01 01 00")) +
      AsString(TBldHeader().Record(2)) +
      AsString(
          Hex37("00 00 00 00 00 00 00 00 00 00 13 00 14 03 00 14 0A 03 01 01 2D 00 14 00 00 00 00 04 00 00 "
                "01 01 14 00 14 00 01")) +
      AsString(
          Hex37("00 00 00 00 00 00 00 0A 00 00 15 00 00 00 00 E8 07 0F 00 03 00 09 00 07 00 E8 07 0F 00 03 "
                "00 09 00 07 00 00 00")) +
      // the track from (5.08, 5.08) to (405.08, 5.08), 0.254 mm wide
      AsString(Hex37("0000 5000 5000 01 0000 00 03 EB18 5000 0400 0000000000000000000000000000000000000000"));
  EXPECT_EQ(dir_.Read("BOARD.BLD"), expected) << DumpItems(Output());
}

TEST_F(BldTest, FarLargerBoardFitsAndOversizedValuesAreLimited) {
  // 10 m wide: eight steps to 0.9921875 mm. A 50 m pad is 50394 units, beyond 16 bits.
  const TAperture::Record huge = Aperture(19, 50000, ApertureShape::Round).Encode();
  const TAperture::Record small = Aperture(10, 0.254, ApertureShape::Round).Encode();
  // The aperture file is the two encoded records joined, with nothing between them.
  dir_.Write("KOVRAN.COD", std::string(small.begin(), small.end()) + std::string(huge.begin(), huge.end()));
  // Coordinates are hundredths of a millimetre, so X1000000 lies 10 m to the right. The last
  // statement draws from there back to the origin.
  const auto converter = Convert({"D19", "X0Y0D03", "X1000000Y-5000D03", "D10", "X0Y0D01", "M02"});
  ASSERT_FALSE(converter->Aborted());
  // The steps multiply by 1.25 and 2 in turn, as in 0.0254, 0.03175, 0.0635. Eight of them make
  // 2.5^4 = 39.0625 times 0.0254, which is 0.9921875.
  EXPECT_DOUBLE_EQ(converter->EditorUnit(), 0.9921875);
  EXPECT_EQ(ui_.RowText(8), " Editor-Auflösung nun:  0.99219       (mm)");
  const BldFile file = Output();
  ASSERT_EQ(file.Items.size(), 3u) << DumpItems(file);
  for (const BldItem& item : file.Items) {
    EXPECT_GE(item.X, 0) << Describe(item);
    // 10 m are about 10079 units, so positions stay well inside a signed word and need no
    // limiting.
    EXPECT_LE(item.X, 12000) << Describe(item);
  }
  // 50394 is limited to the largest signed word. Keeping just its low 16 bits would read back as
  // -15142.
  EXPECT_EQ(file.Items[0].Size, 32767);
  EXPECT_EQ(file.Items[1].Size, 32767);
  EXPECT_EQ(file.Items[2].Kind, "line");
}

TEST_F(BldTest, SmallBoardReportsTheChosenResolution) {
  Convert({"D10", "X0Y0D02", "X1000Y0D01", "M02"});
  EXPECT_EQ(ui_.RowText(7), " Editor-Auflösung : 0.02540        (mm)");
  // Row 8 stays empty because the resolution was not changed; after a change it shows the new
  // value.
  EXPECT_EQ(ui_.RowText(8), "");
}

TEST_F(BldTest, LayersAreTheSettingsModuloEight) {
  struct Row {
    int trace, pad;
    int traceOut, padOut;
  };
  // 8 wraps to layer 0, once for tracks and once for pads; the other rows cover equal layers and
  // 7, the highest that stays as it is.
  for (const Row& row : std::vector<Row>{{8, 3, 0, 3}, {3, 8, 3, 0}, {1, 1, 1, 1}, {7, 2, 7, 2}}) {
    SCOPED_TRACE(testing::Message() << "trace " << row.trace << " pad " << row.pad);
    Settings.BldTraceLayer = row.trace;
    Settings.BldPadLayer = row.pad;
    // Track, pad, track: the second track shows that the layer goes back after a pad.
    Convert({"D10", "X0Y0D02", "X1000Y0D01", "D18", "X500Y500D03", "D10", "X0Y500D01", "M02"});
    const BldFile file = Output();
    ASSERT_EQ(file.Items.size(), 3u) << DumpItems(file);
    EXPECT_EQ(file.Items[0].Layer, row.traceOut);
    EXPECT_EQ(file.Items[1].Layer, row.padOut);
    EXPECT_EQ(file.Items[2].Layer, row.traceOut);
  }
}

TEST_F(BldTest, EmptyBoardGivesTheHeaderOnly) {
  const auto converter = Convert({"D10", "M02"});
  EXPECT_FALSE(converter->Aborted());
  EXPECT_EQ(ui_.RowText(10), " Konversion beendet.");
  const BldFile file = Output();
  EXPECT_EQ(file.Problem, "");
  EXPECT_EQ(file.Records.size(), 5u);
  // The drawing is the 5.08 mm the offsets and the pad grid add: 0.95·430·0.0254/5.08.
  EXPECT_EQ(file.Header.Zoom, 204);
  EXPECT_EQ(file.Header.ZoomCopy, 204);
}

TEST_F(BldTest, ZoomOfAnUnmeasurableDrawingIsKeptFromTheLastConversion) {
  Convert({"D10", "X0Y0D02", "X1000Y1000D01", "M02"});
  const int zoom = Output().Header.Zoom;
  // The board is 10 mm wide plus the 5.08 mm an empty drawing already has, which gives about 68.8.
  EXPECT_EQ(zoom, RealToInt(100 * 0.95 * 430 * 0.0254 / 15.08));
  // Offsets below the grid make the drawing's extent negative.
  Settings.BldOffsetX = -10;
  Settings.BldOffsetY = -10;
  Convert({"D10", "X0Y0D02", "X100Y100D01", "M02"});
  // The zoom set by the first conversion outlives it, so the order of the two conversions matters
  // here.
  EXPECT_EQ(Output().Header.Zoom, zoom);
}

TEST_F(BldTest, RecordThatPassesTheLimitAbortsAndLeavesThePreviousFile) {
  struct Row {
    int flashes;
    bool aborted;
  };
  // The header's five records count towards the limit: 54995 flashes make exactly 55000 records
  // and pass, one more aborts.
  for (const Row& row : std::vector<Row>{{54995, false}, {54996, true}, {56000, true}}) {
    SCOPED_TRACE(row.flashes);
    dir_.Write("BOARD.BLD", "previous drawing");
    std::vector<std::string> statements = {"D18"};
    // Rows of 1000 flashes, 0.1 mm apart: number 1234 lies at X2340Y10.
    for (int i = 0; i < row.flashes; ++i)
      statements.push_back("X" + std::to_string(i % 1000 * 10) + "Y" + std::to_string(i / 1000 * 10) + "D03");
    statements.push_back("M02");
    const auto converter = Convert(statements);
    EXPECT_EQ(converter->Aborted(), row.aborted);
    EXPECT_EQ(ui_.RowText(10), row.aborted ? " Konversion abgebrochen !" : " Konversion beendet.");
    if (row.aborted) {
      EXPECT_EQ(dir_.Read("BOARD.BLD"), "previous drawing");
    } else {
      const BldFile file = Output();
      EXPECT_EQ(file.Records.size(), 55000u);  // the header's records and one per flash
      EXPECT_EQ(file.TrailingBytes, 0u);
      EXPECT_EQ(file.Items.back().Kind, "round");
    }
    // Neither outcome may leave a hidden working file in the directory.
    EXPECT_EQ(dir_.HiddenNames(), std::vector<std::string>{});
  }
  // Reaching the limit is reported in the progress window alone, without a message box.
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(BldTest, FullDiskEndsTheConversionWithOneMessage) {
  // /dev/full can be opened, but writing to it fails for lack of space, so the error comes during
  // output and not on creation.
  ASSERT_EQ(::symlink("/dev/full", dir_.File("BOARD.BLD").c_str()), 0);
  const auto converter = Convert({"D10", "X0Y0D02", "X1000Y0D01", "M02"});
  EXPECT_TRUE(converter->Aborted());
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].Text, "Schreibfehler in Datei " + dir_.File("BOARD.BLD") + "  !");
  EXPECT_EQ(ui_.RowText(10), " Konversion abgebrochen !");
  EXPECT_EQ(converter->RecordCount(), 1u) << "the first failed record ends the output";
}

TEST_F(BldTest, OutputThatCannotBeCreatedWritesNothing) {
  // A directory of the same name keeps the output file from being created.
  std::filesystem::create_directory(dir_.File("BOARD.BLD"));
  const auto converter = Convert({"D10", "X0Y0D02", "X1000Y0D01", "M02"});
  EXPECT_TRUE(converter->Aborted());
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].Text, "Datei " + dir_.File("BOARD.BLD") + " schreibgeschützt !");
  EXPECT_EQ(ui_.RowText(10), " Konversion abgebrochen !");
  EXPECT_EQ(ui_.RowText(6), "") << "the conversion stopped before the output";
  EXPECT_TRUE(converter->Calls.empty());
}

TEST_F(BldTest, MissingGerberFileConvertsNothing) {
  auto converter = std::make_unique<NotingBldConverter>(" Konvertiere Gerber-Daten ", dir_.File("NONE.GRB"));
  EXPECT_TRUE(converter->Aborted());
  // The converter is already aborted by its constructor, and Convert must respect that and create
  // no output.
  converter->Convert();
  EXPECT_FALSE(std::filesystem::exists(dir_.File("NONE.BLD")));
}

TEST_F(BldTest, BatchConversionNeverLeavesGedFil) {
  // With the editor present, batch mode is what keeps GED.FIL from being written; an interactive
  // run would leave one.
  dir_.Write("GED.EXE", "editor");
  const auto converter = Convert({"D10", "X0Y0D02", "X1000Y0D01", "M02"});
  EXPECT_FALSE(converter->Aborted());
  EXPECT_FALSE(std::filesystem::exists(dir_.File("GED.FIL")));
}

TEST_F(BldTest, InteractiveConversionLeavesGedFilBesideTheEditor) {
  BatchMode = false;
  std::filesystem::create_directory(dir_.File("out"));
  struct Row {
    const char* what;
    bool editorFile, editorDirectory;
    bool gedFil;
  };
  const std::vector<Row> rows = {
      {"GED.EXE a normal file", true, false, true},
      {"no GED.EXE", false, false, false},
      {"GED.EXE a directory", false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // GED.EXE may be a file or a directory from the row before, hence remove_all. GED.FIL has to
    // go too, or the first row's file would be taken for a later one's.
    std::filesystem::remove_all(dir_.File("GED.EXE"));
    std::filesystem::remove(dir_.File("GED.FIL"));
    if (row.editorFile) dir_.Write("GED.EXE", "");
    if (row.editorDirectory) std::filesystem::create_directory(dir_.File("GED.EXE"));
    // The name also passes through "..", and the result must come out as the plain path
    // out/MYBOARD.BLD.
    ui_.OutputNames = {dir_.File("out/../out/MYBOARD")};  // an empty extension becomes .BLD
    const auto converter = Convert({"D10", "X0Y0D02", "X1000Y0D01", "M02"});
    EXPECT_FALSE(converter->Aborted());
    EXPECT_EQ(ui_.Prompts.back().Proposed, dir_.File("BOARD.BLD"));
    EXPECT_EQ(ui_.Prompts.back().DefaultExt, ".BLD");
    EXPECT_EQ(converter->OutputName(), dir_.File("out/MYBOARD.BLD"));
    EXPECT_EQ(Output("out/MYBOARD.BLD").Items.size(), 1u);
    ASSERT_EQ(std::filesystem::exists(dir_.File("GED.FIL")), row.gedFil);
    if (!row.gedFil) continue;
    const std::string bytes = dir_.Read("GED.FIL");
    // The size is checked before the copy, because the array below holds exactly one record.
    ASSERT_EQ(bytes.size(), TGedFil::kRecordSize);
    TGedFil::Record record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    const TGedFil ged = TGedFil::Decode(record);
    EXPECT_EQ(ged.Name.Str(), "MYBOARD");
    EXPECT_EQ(ged.Directory.Str(), dir_.File("out"));
    EXPECT_EQ(ged.DirectoryAgain.Str(), dir_.File("out"));
  }
}

TEST_F(BldTest, CancelledPromptOrFailedOutputLeavesNoGedFil) {
  BatchMode = false;
  dir_.Write("GED.EXE", "");
  // No output name is queued here, so the prompt counts as cancelled.
  auto converter = Convert({"D10", "X0Y0D02", "X1000Y0D01", "M02"});
  EXPECT_TRUE(converter->Aborted());
  EXPECT_EQ(ui_.RowText(10), " Konversion abgebrochen !");
  EXPECT_FALSE(std::filesystem::exists(dir_.File("BOARD.BLD")));

  ASSERT_EQ(::symlink("/dev/full", dir_.File("FULL.BLD").c_str()), 0);
  ui_.OutputNames = {dir_.File("FULL.BLD")};
  converter = Convert({"D10", "X0Y0D02", "X1000Y0D01", "M02"});
  EXPECT_TRUE(converter->Aborted());
  // The editor is present and a name was given, so the failed write alone accounts for the missing
  // file.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("GED.FIL")));
}

TEST_F(BldTest, AnAbortedConversionLeavesThePreviousOutput) {
  // The name must be the one Convert writes, since the helper puts the previous content there and
  // reads it back after both aborts.
  ExpectAbortsLeaveThePreviousOutput(dir_, ui_, "BOARD.BLD", "D18",
                                     [this](const std::vector<std::string>& s) { return Convert(s); });
}

}  // namespace
}  // namespace kovran::test
