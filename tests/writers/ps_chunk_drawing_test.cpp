// A chunk of a drawing pass drawn on another thread gives the PostScript writer's own
// bytes for every primitive, with square and other apertures, before and after the
// drawing is emptied for another chunk.
#include "writers/ps_chunk_drawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/text_file.h"
#include "ps_fixture.h"

namespace kovran::test {
namespace {

/// Every primitive of the contract, through each aperture shape code (unknown ones
/// too), at coordinates and sizes that round either way, with Use setting the aperture
/// in force as a select does.
void DrawEverything(PrimitiveWriter& writer, const std::function<void(const TApertureInForce&)>& use) {
  const TApertureInForce apertures[] = {
      {100.0, 0.0, 0}, {63.5, 0.0, 2},  {200.0, 100.0, 3}, {315.0, 0.0, 4},  {150.4, 0.0, 5},
      {150.5, 0.0, 6}, {77.7, 33.3, 7}, {12.25, 0.0, 1},   {88.0, 44.0, 12}, {0.0, 0.0, 2},
  };
  double x = -1234.5;
  for (const TApertureInForce& a : apertures) {
    use(a);
    writer.SetSquareAperture(SquareShape(a));
    writer.DrawLine(x, 17.25, x + 1000.5, -3.5, a.Width);
    writer.DrawLine(x, x, x, x, a.Width);  // no length: a square aperture flashes its square
    writer.DrawArc(x, 2.5, 400.75, 0.25, 4.5, a.Width);
    writer.FlashShape(a.Shape, x + 0.5, -x - 0.5, a.Width, a.Height);
    x += 777.125;
  }
}

class PsChunkDrawingTest : public PsTest {};

TEST_F(PsChunkDrawingTest, GivesTheWritersOwnBytesForEveryPrimitive) {
  TPsConverter ps(" Konvertiere Gerber-Daten ", WriteGerber({"M02"}), PsOutput::Page());
  ASSERT_FALSE(ps.Aborted());
  const std::string path = dir_.File("OWN.PS");
  ps.Output = std::make_unique<TTextFile>(path, 63, false, false);
  DrawEverything(ps, [&](const TApertureInForce& a) { ps.UseApertureInForce(a); });
  ps.Output->Close();
  ASSERT_FALSE(ps.Output->Failed());
  const std::string own = ReadFile(path);
  ASSERT_GT(own.size(), 1000u);

  PsChunkDrawing chunk;
  DrawEverything(chunk, [&](const TApertureInForce& a) { chunk.UseAperture(a); });
  EXPECT_EQ(std::string(chunk.Bytes()), own);
  EXPECT_FALSE(chunk.Refused());

  chunk.Clear();
  EXPECT_TRUE(chunk.Bytes().empty());
  DrawEverything(chunk, [&](const TApertureInForce& a) { chunk.UseAperture(a); });
  EXPECT_EQ(std::string(chunk.Bytes()), own);
}

/// Polarity changes, regions with arcs and composite flashes, as an extended file's
/// chunk draws them: the composite D11 flashed before the chunk, D12 not.
void DrawExtended(PrimitiveWriter& writer) {
  const Outline square{0.0, 0.0, {{100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}, {0.0, 0.0}}};
  const Outline bulge{10.0, 10.0, {{410.0, 10.0, true, 210.0, 10.0, false}, {10.0, 10.0}}};
  CompositeShape known{11, "P", {{true, square}}};
  CompositeShape later{12, "RoundRect", {{true, square}, {false, bulge}}};
  writer.SetPolarity(true);
  writer.FillRegion(bulge);
  writer.SetPolarity(true);
  writer.FlashComposite(500.5, -20.25, known);
  writer.FlashComposite(700.0, 30.0, later);
  writer.SetPolarity(false);
  writer.FlashComposite(900.0, 30.0, later);
  writer.FillRegion(square);
}

// A chunk of an extended file writes what the writer writes after the same start: the
// polarity once per change, a composite's procedure before its first flash only.
TEST_F(PsChunkDrawingTest, GivesTheWritersOwnBytesForExtendedGerber) {
  TPsConverter ps(" Konvertiere Gerber-Daten ", WriteGerber({"M02"}), PsOutput::Page());
  ASSERT_FALSE(ps.Aborted());
  const std::string path = dir_.File("OWN.PS");
  ps.Output = std::make_unique<TTextFile>(path, 63, false, false);
  const Outline dot{0.0, 0.0, {{1.0, 0.0}, {0.0, 1.0}}};
  ps.FlashComposite(0.0, 0.0, CompositeShape{11, "P", {{true, dot}}});  // before the chunk
  const std::uint64_t before = ps.Output->OutputBytes();
  DrawExtended(ps);
  ps.Output->Close();
  ASSERT_FALSE(ps.Output->Failed());
  const std::string own = ReadFile(path).substr(before);
  ASSERT_NE(own.find("/D12"), std::string::npos);
  ASSERT_EQ(own.find("/D11"), std::string::npos);

  PsChunkDrawing chunk;
  const std::int16_t flashed[] = {11};
  for (int round = 0; round < 2; ++round) {  // the second after Clear
    chunk.BeginExtended(false, flashed);
    DrawExtended(chunk);
    EXPECT_EQ(std::string(chunk.Bytes()), own);
    EXPECT_FALSE(chunk.Refused());
    EXPECT_FALSE(chunk.StartClear());
    EXPECT_FALSE(chunk.EndClear());
    EXPECT_EQ(chunk.KnownComposites(), std::vector<std::int16_t>{11});
    EXPECT_EQ(chunk.DefinedComposites(), std::vector<std::int16_t>{12});
    chunk.Clear();
    EXPECT_TRUE(chunk.Bytes().empty());
  }
}

// The writer takes such a chunk only after the polarity and the composites it assumed,
// and goes on in the chunk's polarity with its composites written.
TEST_F(PsChunkDrawingTest, TheWriterTakesAChunkOnlyFromTheStateItAssumed) {
  TPsConverter ps(" Konvertiere Gerber-Daten ", WriteGerber({"M02"}), PsOutput::Page());
  ASSERT_FALSE(ps.Aborted());
  const std::string path = dir_.File("OWN.PS");
  ps.Output = std::make_unique<TTextFile>(path, 63, false, false);
  ps.BeginPass();
  const std::int16_t flashed[] = {11};
  PsChunkDrawing chunk;
  chunk.BeginExtended(false, flashed);
  EXPECT_FALSE(ps.ChunkFits(chunk));  // D11 not written yet
  const Outline dot{0.0, 0.0, {{1.0, 0.0}, {0.0, 1.0}}};
  ps.FlashComposite(0.0, 0.0, CompositeShape{11, "P", {{true, dot}}});
  EXPECT_TRUE(ps.ChunkFits(chunk));
  ps.SetPolarity(true);
  EXPECT_FALSE(ps.ChunkFits(chunk));  // the chunk starts dark
  ps.SetPolarity(false);

  DrawExtended(chunk);
  chunk.SetPolarity(true);
  ps.WriteChunk(chunk);
  PsChunkDrawing next;
  next.BeginExtended(true, std::vector<std::int16_t>{11, 12});
  EXPECT_TRUE(ps.ChunkFits(next));
  ps.EndPass();
}

}  // namespace
}  // namespace kovran::test
