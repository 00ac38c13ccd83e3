// A large board whose DXF drawing pass runs in chunks on other threads gives the
// bytes of the pass drawing every statement itself: tracks open across the cuts, pads
// flashed while a track waits, arcs, both layers, apertures of every shape, a track
// longer than two chunks, and a board whose chunks all start inside one track. The
// chunk drawing itself gives the converter's bytes for every primitive.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dxf_fixture.h"
#include "gerber/drawing_pass.h"
#include "writers/dxf_chunk_drawing.h"

namespace kovran::test {
namespace {

/// The DXF writer with its chunks counted, or with none drawn at all.
class CountingDxf : public TDxfConverter {
 public:
  CountingDxf(const std::string& path, bool chunks)
      : TDxfConverter(" Konvertiere Gerber-Daten ", path), chunks_(chunks) {}
  std::unique_ptr<ChunkDrawing> NewChunkDrawing() const override {
    return chunks_ ? TDxfConverter::NewChunkDrawing() : nullptr;
  }
  void WriteChunk(const ChunkDrawing& chunk) override {
    TDxfConverter::WriteChunk(chunk);
    ++Taken;
  }
  int Taken = 0;

 private:
  bool chunks_;
};

/// About Bytes of statements: pen-down runs of 1 to 40 segments (now and then one of
/// LongRun), pads of every aperture (now and then flashed by G55 while a run is
/// open, which goes on), arcs in both quadrant modes, moves with the pen up.
std::string LargeBoard(unsigned seed, std::size_t bytes, int longRun) {
  std::mt19937 r(seed);
  std::string text = "G75*\r\n";
  const auto point = [&] {
    return "X" + std::to_string(static_cast<int>(r() % 20000)) + "Y" +
           std::to_string(static_cast<int>(r() % 20000));
  };
  while (text.size() < bytes) {
    const auto kind = r() % 100;
    if (kind < 10) {
      text += "D" + std::to_string(10 + r() % 12) + "*\r\n";
    } else if (kind < 45) {
      text += point() + "D02*\r\n";
      const int run = r() % 400 == 0 ? longRun : 1 + static_cast<int>(r() % 40);
      for (int i = 0; i < run; ++i) {
        text += point() + (i == 0 ? "D01" : "") + "*\r\n";
        if (r() % 60 == 0) text += "G55*\r\n";  // a pad at the track's point, the track goes on
      }
    } else if (kind < 75) {
      text += point() + "D03*\r\n";
    } else if (kind < 85) {
      text += std::string(r() % 2 == 0 ? "G02" : "G03") + point() + "I" + std::to_string(r() % 900) + "J" +
              std::to_string(r() % 900) + "D01*\r\n";
    } else if (kind < 90) {
      text += std::string(r() % 2 == 0 ? "G74" : "G75") + "*\r\n";
    } else {
      text += point() + "*\r\n";
    }
  }
  return text + "M02*\r\n";
}

class DxfChunksTest : public DxfTest {
 protected:
  /// The DXF of the board, and the chunks taken.
  std::string Drawn(const std::string& gerber, bool chunks, int& taken) {
    const std::string path = dir_.File("BOARD.GRB");
    std::ofstream(path, std::ios::binary) << gerber;
    CountingDxf dxf(path, chunks);
    dxf.Convert();
    EXPECT_FALSE(dxf.Aborted());
    EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{});
    taken = dxf.Taken;
    return Output();
  }
};

TEST_F(DxfChunksTest, ALargeBoardGivesTheSameBytesInChunks) {
  struct Row {
    unsigned Seed;
    int LongRun;  // segments
    bool SomeTaken;
  };
  // 4000 segments are about 50 KB: such a run crosses cuts and may cover two chunks.
  for (const Row row : {Row{1, 4000, true}, Row{2, 12, true}, Row{3, 30000, true}}) {
    SCOPED_TRACE("seed " + std::to_string(row.Seed));
    const std::string gerber = LargeBoard(row.Seed, 2'500'000, row.LongRun);
    int taken = 0;
    int none = 0;
    const std::string alone = Drawn(gerber, false, none);
    const std::string chunked = Drawn(gerber, true, taken);
    EXPECT_EQ(none, 0);
    ASSERT_GT(alone.size(), 3'000'000u);
    EXPECT_TRUE(chunked == alone) << "sizes " << chunked.size() << " and " << alone.size();
    EXPECT_GT(taken, 10);
  }
}

// One pen-down run through the whole board: no chunk finds the end of a track, the
// pass draws everything itself.
TEST_F(DxfChunksTest, ABoardThatIsOneTrackIsDrawnByThePassAlone) {
  std::string gerber = "D10*X0Y0D02*X1Y1D01*";
  for (int i = 0; gerber.size() < 2'500'000; ++i)
    gerber += "X" + std::to_string(i % 9000) + "Y" + std::to_string(i % 7) + "*\r\n";
  gerber += "M02*";
  int taken = 0;
  int none = 0;
  const std::string alone = Drawn(gerber, false, none);
  EXPECT_EQ(Drawn(gerber, true, taken), alone);
  EXPECT_EQ(taken, 0);
}

/// Every primitive of the contract on both layers, through each aperture shape code
/// (unknown ones too), with Use setting the aperture in force as a select does and
/// Flash flashing it as the DXF rules do.
void DrawEverything(PrimitiveWriter& writer, const std::function<void(const TApertureInForce&)>& use,
                    const std::function<void(const TApertureInForce&, double, double)>& flash) {
  double x = -12.345;
  for (std::int16_t shape = 0; shape < 10; ++shape) {
    const TApertureInForce a{1.5 + shape, 0.75, shape};
    use(a);
    writer.SelectLayer(shape % 2 == 1);
    writer.FlashShape(shape, x, 3.25, a.Width, a.Height);
    writer.DrawLine(x, 17.25, x + 10.005, -3.5, a.Width);
    writer.DrawArc(x, 2.5, 4.0075, 0.25, 4.5, a.Width);
    flash(a, x, -3.25);
    x += 7.7125;
  }
}

TEST_F(DxfPrimitiveTest, AChunkDrawingGivesTheConvertersBytesForEveryPrimitive) {
  DrawEverything(
      *dxf_, [&](const TApertureInForce& a) { dxf_->UseApertureInForce(a); },
      [&](const TApertureInForce& a, double x, double y) {
        dxf_->DxfFlash(a.Shape, x, y, dxf_->ApertureWidth(), a.Height);
      });
  const std::string own = DxfJoin(ClosedOutput());
  ASSERT_GT(own.size(), 2000u);

  const std::unique_ptr<ChunkDrawing> drawing = dxf_->NewChunkDrawing();
  ASSERT_NE(drawing, nullptr);
  auto& chunk = static_cast<DxfChunkDrawing&>(*drawing);
  double curX = 0.0;
  double curY = 0.0;
  const std::unique_ptr<DrawingRules> rules = chunk.NewRules(curX, curY, kDrawEverything);
  const auto use = [&](const TApertureInForce& a) { chunk.UseAperture(a); };
  const auto flash = [&](const TApertureInForce& a, double x, double y) {
    curX = x;
    curY = y;
    rules->Flash(a);
  };
  for (int round = 0; round < 2; ++round) {  // again after Clear, for another chunk
    chunk.BeginDrawing(false);
    DrawEverything(chunk, use, flash);
    EXPECT_EQ(std::string(chunk.Bytes()), own);
    EXPECT_FALSE(chunk.Refused());
    EXPECT_FALSE(chunk.Holding());
    chunk.Clear();
    EXPECT_TRUE(chunk.Bytes().empty());
  }
}

// A chunk's track waits for its end; the pass takes a chunk only on the layer it
// started on and with no track of its own open.
TEST_F(DxfPrimitiveTest, AChunkFitsOnlyAnEmptyTrackOnItsStartLayer) {
  const std::unique_ptr<ChunkDrawing> drawing = dxf_->NewChunkDrawing();
  auto& chunk = static_cast<DxfChunkDrawing&>(*drawing);
  double curX = 5.0;
  double curY = 0.0;
  const std::unique_ptr<DrawingRules> rules = chunk.NewRules(curX, curY, kDrawEverything);
  chunk.BeginDrawing(true);
  TPassState drawing1;
  drawing1.DrawMode = true;
  TMotion moved;
  moved.Moved = true;
  rules->Draw(drawing1, moved, TApertureInForce{});
  EXPECT_TRUE(chunk.Holding());
  EXPECT_TRUE(chunk.Bytes().empty());
  chunk.EndOfReading();
  EXPECT_FALSE(chunk.Holding());
  EXPECT_NE(chunk.Bytes().find("POLYLINE"), std::string_view::npos);
  EXPECT_TRUE(chunk.EndsHeld(TPassState{}, moved));  // a move with the pen up
  EXPECT_FALSE(chunk.EndsHeld(drawing1, moved));

  dxf_->SelectLayer(true);
  EXPECT_TRUE(dxf_->ChunkFits(chunk));
  dxf_->SelectLayer(false);
  EXPECT_FALSE(dxf_->ChunkFits(chunk));
  dxf_->SelectLayer(true);
  dxf_->AddTrackNode({0, 0, 1.0, false});
  EXPECT_FALSE(dxf_->ChunkFits(chunk));
  dxf_->FlushTrack();
  EXPECT_TRUE(dxf_->ChunkFits(chunk));
}

}  // namespace
}  // namespace kovran::test
