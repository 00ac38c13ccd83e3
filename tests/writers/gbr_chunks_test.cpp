// A large board's extended Gerber file drawn in chunks on other threads draws what the
// same writer draws alone: the same operations in the same order, each with the same
// aperture, polarity and coordinates, in every output variant, and gerbv reads it
// without a warning; the chunks' statements restate what their start does not know
// and nothing else changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gbr_fixture.h"
#include "settings/settings.h"
#include "writers/gbr_chunk_drawing.h"

namespace kovran::test {
namespace {

/// The writer as it is, with the chunks it took counted, or drawing every statement
/// itself (Alone).
class CountingGbr : public TGbrConverter {
 public:
  CountingGbr(const std::string& path, bool alone)
      : TGbrConverter(" Konvertiere Gerber-Daten ", path), alone_(alone) {}
  std::unique_ptr<ChunkDrawing> NewChunkDrawing() const override {
    return alone_ ? nullptr : TGbrConverter::NewChunkDrawing();
  }
  void WriteChunk(const ChunkDrawing& chunk) override {
    ++Taken;
    TGbrConverter::WriteChunk(chunk);
  }
  int Taken = 0;

 private:
  bool alone_;
};

/// What a file draws, one line per operation: the polarity, the aperture's definition,
/// and the operation in absolute coordinates, a stroke's ends in a fixed order (a chunk
/// may draw a segment from its other end when it does not know the current point).
/// Regions are one line of their contour.
std::vector<std::string> Operations(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> apertures;  // "D10" -> "C,0.05"
  std::vector<std::string> ops;
  std::string aperture;
  std::string polarity = "LPD";
  int mode = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool inRegion = false;
  std::string region;
  const auto word = [](std::string_view s, char letter, std::int64_t& value) {
    const std::size_t at = s.find(letter);
    if (at == std::string_view::npos) return false;
    value = std::stoll(std::string(s.substr(at + 1)));
    return true;
  };
  for (const std::string& line : lines) {
    if (line.starts_with("%ADD")) {
      const std::size_t body = line.find_first_not_of("0123456789", 4);
      apertures["D" + line.substr(4, body - 4)] = line.substr(body, line.size() - body - 2);
    } else if (line == "%LPC*%" || line == "%LPD*%") {
      polarity = line.substr(1, 3);
    } else if (line == "G01*" || line == "G02*" || line == "G03*") {
      mode = line[2] - '0';
    } else if (line == "G36*") {
      inRegion = true;
      region = polarity + " region";
    } else if (line == "G37*") {
      inRegion = false;
      ops.push_back(region);
    } else if (line.size() > 1 && line[0] == 'D' && line.ends_with("*") &&
               line.find('X') == std::string::npos && line.find('Y') == std::string::npos) {
      aperture = apertures.at(line.substr(0, line.size() - 1));
    } else if (line.ends_with("D01*") || line.ends_with("D02*") || line.ends_with("D03*")) {
      const char d = line[line.size() - 2];
      std::int64_t nx = x;
      std::int64_t ny = y;
      word(line, 'X', nx);
      word(line, 'Y', ny);
      std::int64_t i = 0;
      std::int64_t j = 0;
      const bool arc = word(line, 'I', i) && word(line, 'J', j);
      std::string op;
      if (inRegion) {
        region += " " + std::string(1, d) + (arc ? "G0" + std::to_string(mode) : "") + " " +
                  std::to_string(nx) + "," + std::to_string(ny);
        if (arc) region += " c" + std::to_string(x + i) + "," + std::to_string(y + j);
      } else if (d == '3') {
        ops.push_back(polarity + " " + aperture + " flash " + std::to_string(nx) + "," + std::to_string(ny));
      } else if (d == '1') {
        std::pair<std::int64_t, std::int64_t> a{x, y};
        std::pair<std::int64_t, std::int64_t> b{nx, ny};
        bool clockwise = mode == 2;
        if (b < a) {
          std::swap(a, b);
          clockwise = !clockwise;
        }
        op = polarity + " " + aperture + (arc ? (clockwise ? " cw " : " ccw ") : " line ") +
             std::to_string(a.first) + "," + std::to_string(a.second) + " " + std::to_string(b.first) + "," +
             std::to_string(b.second);
        if (arc) op += " c" + std::to_string(x + i) + "," + std::to_string(y + j);
        ops.push_back(op);
      }
      x = nx;
      y = ny;
    }
  }
  return ops;
}

/// A board of some megabytes: tracks of every aperture kind (a square one along the
/// axes and slanted), a flash of every shape, arcs in both quadrant modes, stretches in
/// incremental coordinates and rows flashed on the fly, repeated across the board.
std::vector<std::string> LargeBoard() {
  std::vector<std::string> s = {"G90"};
  for (int n = 0; n < 15000; ++n) {
    const int ox = (n % 100) * 3000;
    const int oy = (n / 100) * 3000;
    const auto at = [&](int x, int y) { return "X" + std::to_string(ox + x) + "Y" + std::to_string(oy + y); };
    const char* track = n % 4 == 0 ? "D10" : n % 4 == 1 ? "D11" : n % 4 == 2 ? "D12" : "D13";
    s.insert(s.end(), {track, at(0, 0) + "D02", at(1000, 0) + "D01", at(1000, 500) + "D01",
                       at(1400, 900) + "D01", at(0, 900) + "D01"});
    static const char* kFlashes[] = {"D10", "D11", "D12", "D13", "D14", "D15", "D16", "D17", "D18", "D20"};
    s.push_back(kFlashes[n % 10]);
    s.push_back(at(200, 1500) + "D03");
    s.push_back(kFlashes[(n + 3) % 10]);
    s.push_back(at(700, 1500) + "D03");
    if (n % 3 == 0) {
      s.insert(s.end(), {"G75", "D10", at(0, 2000) + "D02", "G03" + at(400, 2000) + "I200J0D01",
                         "G02" + at(800, 2000) + "I200J0D01", "G74", at(1000, 2000) + "D02",
                         "G02" + at(1200, 2200) + "I200J0D01", "G01"});
    }
    if (n % 7 == 0) {
      s.insert(s.end(), {"G91", "X300Y0D02", "D18", "X0Y-300D03", "X0Y-400D03", "D10", "X200Y0D02",
                         "X0Y400D01", "G90"});
    }
    if (n % 5 == 0) s.insert(s.end(), {"D17", at(100, 300) + "D03", at(300, 300), at(500, 300), "D02"});
  }
  s.push_back("M02");
  return s;
}

class GbrChunks : public GbrTest {};

TEST_F(GbrChunks, ALargeBoardDrawnInChunksDrawsWhatTheWriterDrawsAlone) {
  struct Row {
    const char* label;
    std::uint16_t options;  // bit 0 inverse, bit 1 mirrored
    double hole;            // PsInnerDiameter, mm
  };
  const std::vector<Row> rows = {{"normal", 0, 0.0}, {"pad holes, inverse and mirrored", 3, 0.6}};
  Settings.ConvertFlags = 1;  // Flash'n Fly
  const std::string path = WriteGerber(LargeBoard());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Settings.PsOptions = row.options;
    Settings.PsInnerDiameter = row.hole;
    CountingGbr alone(path, true);
    alone.Convert();
    ASSERT_FALSE(alone.Aborted());
    const std::vector<std::string> aloneLines = GbrLines();
    CountingGbr chunked(path, false);
    chunked.Convert();
    ASSERT_FALSE(chunked.Aborted());
    const std::vector<std::string> chunkedLines = GbrLines();
    EXPECT_GT(chunked.Taken, 20);
    EXPECT_EQ(alone.Taken, 0);
    // The same apertures in the header, the same drawing, the same end.
    const auto definitions = [](const std::vector<std::string>& lines) {
      std::vector<std::string> result;
      std::copy_if(lines.begin(), lines.end(), std::back_inserter(result),
                   [](const std::string& l) { return l.starts_with("%AD"); });
      return result;
    };
    EXPECT_EQ(definitions(chunkedLines), definitions(aloneLines));
    const std::vector<std::string> aloneOps = Operations(aloneLines);
    EXPECT_GT(aloneOps.size(), 100000u);
    const std::vector<std::string> chunkedOps = Operations(chunkedLines);
    ASSERT_EQ(chunkedOps.size(), aloneOps.size());
    const auto differ = std::mismatch(chunkedOps.begin(), chunkedOps.end(), aloneOps.begin());
    EXPECT_TRUE(differ.first == chunkedOps.end()) << "operation " << (differ.first - chunkedOps.begin())
                                                  << ": " << *differ.first << " against " << *differ.second;
    EXPECT_EQ(chunkedLines.back(), "M02*");
    // A strict reader takes the chunks' statements without a word (the board is metres
    // wide: a coarse picture).
    const GerbvResult read = RenderGerber(dir_.File("BOARD.GBR"), 5);
    EXPECT_TRUE(read.Clean()) << read.Log;
    // Only the restatements at the chunks' starts are added.
    EXPECT_LT(chunkedLines.size(), aloneLines.size() + 6 * static_cast<std::size_t>(chunked.Taken));
  }
}

// A chunk whose aperture the header did not define is refused, so that the pass draws
// it itself; a chunk's statements state everything they use.
TEST_F(GbrChunks, AChunkStatesItsStateAndRefusesWhatTheHeaderLacks) {
  const GbrFormat format = ChooseGbrFormat(0.0254);
  GbrApertures apertures(format);
  GbrStatementText header(1000000000);
  const int round = apertures.Standard(header, GbrTemplate::Circle, 500.0);
  GbrChunkDrawing drawing(apertures.Defined(), GbrPlacement{}, 1000000000);
  TApertureInForce aperture;
  aperture.Width = 500.0;
  drawing.UseAperture(aperture);
  drawing.FlashRound(100.0, 200.0, 500.0);
  drawing.DrawLine(100.0, 200.0, 300.0, 200.0, 500.0);
  EXPECT_FALSE(drawing.Refused());
  EXPECT_EQ(drawing.Bytes(),
            "%LPD*%\r\nD" + std::to_string(round) + "*\r\nX100Y200D03*\r\nG01*\r\nX300D01*\r\n");
  drawing.FlashRound(0.0, 0.0, 700.0);  // C,0.007 was never defined
  EXPECT_TRUE(drawing.Refused());
  drawing.Clear();
  EXPECT_FALSE(drawing.Refused());
  EXPECT_EQ(drawing.Bytes(), "");
  drawing.FlashRound(1.0, 2.0, 500.0);
  EXPECT_EQ(drawing.Bytes(), "%LPD*%\r\nD" + std::to_string(round) + "*\r\nX1Y2D03*\r\n");
}

}  // namespace
}  // namespace kovran::test
