// The DXF writer's drawing pass: tracks as one polyline per pen-down run with square or
// tapered round ends, arcs, pads as inserts, and the track's memory.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dxf_fixture.h"
#include "files/text_file.h"
#include "settings/settings.h"
#include "writers/spill_buffer.h"

namespace kovran::test {
namespace {

// The pad layer is selected beforehand to show that the track goes to its own layer and then puts
// the selection back. Layer names keep the case of the settings here, whereas a whole conversion
// writes them in capitals.
TEST_F(DxfPrimitiveTest, RoundTrackHasTaperedEndsLineByLine) {
  dxf_->SelectLayer(true);
  dxf_->AddTrackNode({0, 0, 1.0, false});
  dxf_->AddTrackNode({10, 0, 1.0, false});
  dxf_->FlushTrack();
  EXPECT_TRUE(dxf_->TrackEmpty());
  EXPECT_EQ(dxf_->Layer(), "Augen");  // restored after the track
  const auto vertex = [](const char* x) {
    return std::vector<std::string>{"  0", "VERTEX", "  8", "Unten", " 10", x, " 20", "0.0"};
  };
  const auto widths = [](const char* a, const char* b) {
    return std::vector<std::string>{" 40", a, " 41", b};
  };
  // Groups 40 and 41 after a vertex are the start and end width of the segment that leaves it;
  // those before the first vertex are the polyline's defaults. For width 1.0 the tip lies half a
  // width out at -0.5 and the middle step a quarter out at -0.25, so the line widens from 0.3 to
  // 0.85 and then to 1.0, and the far end mirrors this.
  std::vector<std::string> expected = {"  0", "POLYLINE", "  8", "Unten", " 66", "     1", " 70", "     0"};
  for (const auto& part : {widths("1.0", "1.0"), vertex("-0.5"), widths("0.3", "0.85"), vertex("-0.25"),
                           widths("0.85", "1.0"), vertex("0.0"), widths("1.0", "1.0"), vertex("10.0"),
                           widths("1.0", "0.85"), vertex("10.25"), widths("0.85", "0.3"), vertex("10.5")})
    expected.insert(expected.end(), part.begin(), part.end());
  expected.insert(expected.end(), {"  0", "SEQEND", "  8", "Unten"});
  EXPECT_EQ(ClosedOutput(), expected);
}

TEST_F(DxfPrimitiveTest, TrackEndsFollowTheEndSegments) {
  struct Row {
    std::string name;
    std::vector<TTrackNode> nodes;
    std::string entity;  // "" for none
  };
  // Ends are moved by half a width along their own segment. In the first row the width is 2, the
  // first segment runs up and the last one to the right, so (0,0) becomes (0,-1) and (10,10)
  // becomes (11,10). In the round row the last node has width 2, so its taper steps are twice
  // those of width 1: 1.7 and 0.6, at 0.5 and 1.0 beyond the node.
  const std::vector<Row> rows = {
      {"square, lengthened along each end segment",
       {{0, 0, 2, true}, {0, 10, 2, true}, {10, 10, 2, true}},
       "POLYLINE Unten open W(2.0,2.0) V(0.0,-1.0) V(0.0,10.0) V(11.0,10.0)"},
      {"round, the widths of the second and the last node",
       {{0, 0, 1, false}, {10, 0, 1, false}, {10, 10, 2, false}},
       "POLYLINE Unten open W(1.0,1.0) V(-0.5,0.0) W(0.3,0.85) V(-0.25,0.0) W(0.85,1.0) V(0.0,0.0) "
       "W(1.0,1.0) "
       "V(10.0,0.0) V(10.0,10.0) W(2.0,1.7) V(10.0,10.5) W(1.7,0.6) V(10.0,11.0)"},
      {"the first node's flag governs both ends",
       {{0, 0, 1, true}, {-10, 0, 1, false}},
       "POLYLINE Unten open W(1.0,1.0) V(0.5,0.0) V(-10.5,0.0)"},
      {"a point drawn twice runs along +X",
       {{5, 5, 1, true}, {5, 5, 1, true}},
       "POLYLINE Unten open W(1.0,1.0) V(4.5,5.0) V(5.5,5.0)"},
      {"a single node is no track", {{5, 5, 1, true}}, ""},
  };
  for (const Row& row : rows) {
    // Each row needs a new converter with a newly opened output, because ClosedOutput has
    // committed the previous one.
    DxfPrimitiveTest::SetUp();
    for (const TTrackNode& node : row.nodes) dxf_->AddTrackNode(node);
    dxf_->FlushTrack();
    EXPECT_TRUE(dxf_->TrackEmpty()) << row.name;
    // Anything written by this second flush would appear as an extra entity in the comparison
    // below.
    dxf_->FlushTrack();  // an empty track writes nothing
    const std::vector<std::string> entities = DxfEntities(ClosedOutput());
    EXPECT_EQ(entities,
              row.entity.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.entity})
        << row.name;
  }
}

/// Gerber units are millimetres and the lower left of the drawing stays at (0, 0)
/// when the leftmost and the lowest pad lie on it (or there are no pads).
class DxfPassTest : public DxfTest {
 protected:
  // The base SetUp resets the settings, so these values have to be set after it. With them a
  // statement's X10 comes out as 10.0, and the expected texts can use the statements' own numbers.
  void SetUp() override {
    DxfTest::SetUp();
    Settings.GerberResolution = 1.0;
    Settings.DxfOffsetX = -2.54;
    Settings.DxfOffsetY = -2.54;
  }
};

// Runs each row as a complete conversion and compares the condensed entities in file order, so a
// row also fixes the order of pads and tracks.
TEST_F(DxfPassTest, StatementsBecomeTracksArcsAndPads) {
  struct Row {
    std::string name;
    std::vector<std::string> statements;
    std::vector<std::string> entities;
    bool flashNFly = false;
  };
  // D10 is round with diameter 1, so both ends reach 0.5 beyond the points and taper in two steps.
  const std::string roundTrack =
      "POLYLINE UNTEN open W(1.0,1.0) V(-0.5,0.0) W(0.3,0.85) V(-0.25,0.0) W(0.85,1.0) V(0.0,0.0) W(1.0,1.0) "
      "V(10.0,0.0) W(1.0,0.85) V(10.25,0.0) W(0.85,0.3) V(10.5,0.0)";
  // A clockwise arc is written from its end point back to its start, because a positive bulge runs
  // counterclockwise; bulge 1.0 is a half circle. After the change to D20 the segment keeps the
  // width 1.0 and only the end taper uses 0.5, giving 0.425 and 0.15. The 2 by 1 rectangle is a
  // line of length 2 and width 1. The 3 by 1.5 oval is an outline 0.75 wide: 0.75 + 0.375 of arc
  // radius + 0.375 of half width reaches 1.5, half its length.
  const std::vector<Row> rows = {
      {"round track", {"D10", "X0Y0D02", "X10Y0D01"}, {roundTrack}},
      {"square track",
       {"D21", "X0Y0D02", "X10Y0D01"},
       {"POLYLINE UNTEN open W(1.0,1.0) V(-0.5,0.0) V(10.5,0.0)"}},
      {"a pen-down run is one polyline",
       {"D21", "X0Y0D02", "X10Y0D01", "X10Y10D01", "Y20D01", "X0D01"},
       {"POLYLINE UNTEN open W(1.0,1.0) V(-0.5,0.0) V(10.0,0.0) V(10.0,10.0) V(10.0,20.0) V(-0.5,20.0)"}},
      {"a pen-up move ends the polyline",
       {"D21", "X0Y0D02", "X10Y0D01", "X20Y0D02", "X30Y0D01"},
       {"POLYLINE UNTEN open W(1.0,1.0) V(-0.5,0.0) V(10.5,0.0)",
        "POLYLINE UNTEN open W(1.0,1.0) V(19.5,0.0) V(30.5,0.0)"}},
      {"an arc ends the polyline and draws itself",
       {"D21", "G75", "X0Y0D02", "X10Y0D01", "G02X20Y0I5J0D01", "X30Y0D01"},
       {"POLYLINE UNTEN open W(1.0,1.0) V(-0.5,0.0) V(10.5,0.0)",
        "POLYLINE UNTEN open W(1.0,1.0) V(20.0,0.0) B(1.0) V(10.0,0.0) B(1.0)",
        "POLYLINE UNTEN open W(1.0,1.0) V(19.5,0.0) V(30.5,0.0)"}},
      {"an aperture change goes on with the run",
       {"D10", "X0Y0D02", "X10Y0D01", "D20", "X20Y0D01"},
       {"POLYLINE UNTEN open W(1.0,1.0) V(-0.5,0.0) W(0.3,0.85) V(-0.25,0.0) W(0.85,1.0) V(0.0,0.0) "
        "W(1.0,1.0) "
        "V(10.0,0.0) V(20.0,0.0) W(0.5,0.425) V(20.125,0.0) W(0.425,0.15) V(20.25,0.0)"}},
      {"a pad flashed inside a pen-down run goes before the run's polyline",
       {"D21", "X10Y0D02", "X0Y0D01", "D03", "X0Y10D01", "G55", "X10Y10D01", "X0Y0D02"},
       {"INSERT QUADRAT (0.0,0.0)", "INSERT QUADRAT (0.0,10.0)",
        "POLYLINE UNTEN open W(1.0,1.0) V(10.5,0.0) V(0.0,0.0) V(0.0,10.0) V(10.5,10.0)"}},
      {"D01 alone draws nothing", {"D10", "X0Y0D02", "D01", "D02"}, {}},
      {"the program-end statement is not drawn", {"D10", "X0Y0D02", "X10Y0D01", "X20Y0D01M02"}, {roundTrack}},
      {"pads by shape",
       {"D11", "X0Y0D03", "D21", "X0Y0D03", "D12", "X0Y0D03", "D13", "X0Y0D03",
        "D14", "X0Y0D03", "D15", "X0Y0D03", "D16", "X0Y0D03", "D17", "X0Y0D03",
        "D18", "X0Y0D03", "D19", "X0Y0D03", "D10", "X0Y0D03"},
       {"INSERT QUADRAT (0.0,0.0) S(2.0,2.0)", "INSERT QUADRAT (0.0,0.0)",
        "POLYLINE AUGEN open V(-1.0,0.0) W(1.0,1.0) V(1.0,0.0)",
        "POLYLINE AUGEN closed W(0.75,0.75) V(0.75,-0.375) B(1.0) V(0.75,0.375) B(0.0) V(-0.75,0.375) B(1.0) "
        "V(-0.75,-0.375)",
        "INSERT PASSER (0.0,0.0) S(4.0,4.0)", "INSERT RING (0.0,0.0) S(5.0,5.0)",
        "INSERT THERMAL (0.0,0.0) S(6.0,6.0)", "INSERT ACHTECK (0.0,0.0) S(7.0,7.0)",
        "INSERT RUND (0.0,0.0) S(8.0,8.0)",  // shape code 9
        "INSERT RUND (0.0,0.0) S(0.0,0.0)",  // undefined
        "INSERT RUND (0.0,0.0)"}},
      {"G55 flashes", {"D11", "G55X0Y0"}, {"INSERT QUADRAT (0.0,0.0) S(2.0,2.0)"}},
      {"a pad before any aperture select is drawn, not inserted: no block exists for it",
       {"X0Y0D03", "D11", "X10Y0D03"},
       {"POLYLINE AUGEN closed W(0.0,0.0) V(0.0,0.0) B(1.0) V(0.0,0.0) B(1.0)",
        "INSERT QUADRAT (10.0,0.0) S(2.0,2.0)"}},
      {"without Flash'n Fly only D03 flashes",
       {"D10", "X0Y0D03", "X10Y0", "X20Y0"},
       {"INSERT RUND (0.0,0.0)"}},
      {"Flash'n Fly flashes at each new point until an aperture select",
       {"D10", "X0Y0D03", "X10Y0", "X20Y0", "D10", "X30Y0"},
       {"INSERT RUND (0.0,0.0)", "INSERT RUND (10.0,0.0)", "INSERT RUND (20.0,0.0)"},
       true},
      {"incremental coordinates",
       {"D21", "G91", "X0Y0D03", "X10Y0D01", "X0Y5D01", "X-10Y0D03"},
       {"INSERT QUADRAT (0.0,0.0)", "POLYLINE UNTEN open W(1.0,1.0) V(-0.5,0.0) V(10.0,0.0) V(10.0,5.5)",
        "INSERT QUADRAT (0.0,5.0)"}},
  };
  for (const Row& row : rows) {
    // Starting over for each row keeps the flash setting of one row from reaching the next.
    SetUp();
    ui_.Messages.clear();
    if (row.flashNFly) Settings.ConvertFlags = 1;
    auto dxf = Convert(row.statements);
    EXPECT_FALSE(dxf->Aborted()) << row.name << Listing(ui_.MessageTexts());
    EXPECT_EQ(DxfEntities(EntityLines()), row.entities) << row.name << Listing(DxfEntities(EntityLines()));
  }
}

// Uses the rectangle and the oval as pads because they are drawn as polylines, whose layer
// DxfEntities prints. The arc ends the track before it, so the statements give four entities: pad,
// track, arc, pad.
TEST_F(DxfPassTest, TracksLieOnTheTraceLayerAndPadsOnThePadLayer) {
  Settings.DxfTraceLayer = "Loet";
  Settings.DxfPadLayer = "Pads";
  Convert({"D12", "X0Y0D03", "D10", "X0Y0D02", "X10Y0D01", "G03X20Y0I5J0D01", "D13", "X20Y0D03"});
  const std::vector<std::string> entities = DxfEntities(EntityLines());
  ASSERT_EQ(entities.size(), 4u) << Listing(entities);
  // "POLYLINE " and a layer name of four letters make 13 characters, so the comparison stops
  // before the geometry.
  EXPECT_EQ(entities[0].substr(0, 13), "POLYLINE PADS");
  EXPECT_EQ(entities[1].substr(0, 13), "POLYLINE LOET");
  EXPECT_EQ(entities[2].substr(0, 13), "POLYLINE LOET");
  EXPECT_EQ(entities[3].substr(0, 13), "POLYLINE PADS");
}

// The whole run has to stay one entity however long it gets, with one vertex per point: the square
// ends move the first and last vertex and add none.
TEST_F(DxfPassTest, AMillionSegmentsAreOnePolyline) {
  constexpr int kSegments = 1000000;
  std::string text = "D21*\r\nX0Y0D02*\r\n";
  // The longest statement, "X1000000Y0D01*" with its CR LF, has 16 characters, and the shorter
  // ones leave room for the other lines.
  text.reserve(static_cast<std::size_t>(kSegments) * 16);
  for (int n = 1; n <= kSegments; ++n)
    text += "X" + std::to_string(n) + "Y" + std::to_string(n % 2) + "D01*\r\n";
  text += "X0Y0D02*\r\n";
  dir_.Write("BOARD.GRB", text);
  TDxfConverter dxf(" Konvertiere Gerber-Daten ", dir_.File("BOARD.GRB"));
  dxf.Convert();
  ASSERT_FALSE(dxf.Aborted()) << Listing(ui_.MessageTexts());
  EXPECT_TRUE(dxf.TrackEmpty());
  const std::string output = Output();
  std::size_t polylines = 0, vertices = 0;
  // Starting at ENTITIES leaves out whatever precedes the section. The pattern is a whole group
  // code 0 line with the line end before it, seven characters, so the entity name starts at at +
  // 7.
  for (std::size_t at = output.find("ENTITIES"); (at = output.find("\r\n  0\r\n", at)) != std::string::npos;
       at += 6) {
    if (output.compare(at + 7, 10, "POLYLINE\r\n") == 0) ++polylines;
    if (output.compare(at + 7, 8, "VERTEX\r\n") == 0) ++vertices;
  }
  EXPECT_EQ(polylines, 1u);
  // A million segments join a million and one points.
  EXPECT_EQ(vertices, static_cast<std::size_t>(kSegments) + 1);
}

// Tracks far longer than the text held in memory: the memory stays within its bound,
// the vertices come out in order, and a pad flashed in the middle still goes first.
TEST_F(DxfPassTest, LongTracksKeepTheirOrderInBoundedMemory) {
  constexpr int kHalf = 20000;    // two zigzags of 20000 segments: about 2.5 MB of track text
  // The run goes from (20000,0) down to (0,0) at point 20000 and then back up from (1,3) to
  // (20000,2). Its turning point is both leftmost and lowest, so the pad there does not shift the
  // drawing.
  const auto point = [](int n) {  // the run's points; the pad at point kHalf is (0, 0)
    return n <= kHalf ? std::pair{kHalf - n, n % 2} : std::pair{n - kHalf, 2 + n % 2};
  };
  // Both passes draw the same points, so the expected vertices are the same with and without the
  // pad.
  for (const bool padInside : {false, true}) {
    SCOPED_TRACE(padInside ? "a pad inside the run" : "one run");
    SetUp();
    std::string text = "D21*\r\n";
    std::string middle;  // the vertices between the ends
    for (int n = 0; n <= 2 * kHalf; ++n) {
      const auto [x, y] = point(n);
      text += "X" + std::to_string(x) + "Y" + std::to_string(y) + (n == 0 ? "D02*\r\n" : "D01*\r\n");
      // The first and last points are left out because half a width is added to them along their
      // segments; the vertices between keep the statements' coordinates.
      if (n > 0 && n < 2 * kHalf) middle += " V(" + std::to_string(x) + ".0," + std::to_string(y) + ".0)";
      // D03 without coordinates flashes at the current point, and the next D01 goes on with the
      // same run.
      if (padInside && n == kHalf) text += "D03*\r\n";
    }
    text += "X0Y0D02*\r\n";
    dir_.Write("BOARD.GRB", text);
    TDxfConverter dxf(" Konvertiere Gerber-Daten ", dir_.File("BOARD.GRB"));
    dxf.Convert();
    ASSERT_FALSE(dxf.Aborted()) << Listing(ui_.MessageTexts());
    EXPECT_LE(dxf.TrackMemoryBytes(), SpillBuffer::kDefaultMemoryLimit);
    const std::vector<std::string> entities = DxfEntities(EntityLines());
    // Checked with an assertion that stops the test, since the lines below index the list and take
    // its last element.
    ASSERT_EQ(entities.size(), padInside ? 2u : 1u);
    if (padInside) {
      EXPECT_EQ(entities[0], "INSERT QUADRAT (0.0,0.0)");
    }
    const std::string& track = entities.back();
    const std::string head = "POLYLINE UNTEN open W(1.0,1.0) V(";
    EXPECT_EQ(track.substr(0, head.size()), head);
    // Finding the middle as one unbroken string proves at once that no vertex is lost, doubled or
    // out of order.
    const std::size_t at = track.find(middle);
    ASSERT_NE(at, std::string::npos) << track.substr(0, 200);
    // Searching from one character past the middle skips the end vertex that follows it directly,
    // so a hit would be a surplus vertex.
    EXPECT_EQ(track.find(" V(", at + middle.size() + 1), std::string::npos)
        << "one end vertex after the middle";
    // The head already contains the start vertex's " V(", so the next one found has to be the
    // first of the middle.
    EXPECT_EQ(track.find(" V(", head.size()), at) << "one start vertex before the middle";
  }
}

}  // namespace
}  // namespace kovran::test
