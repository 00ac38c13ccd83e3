// A chunk of a drawing pass drawn on another thread gives the PostScript writer's own
// bytes for every primitive, with square and other apertures, before and after the
// drawing is emptied for another chunk.
#include "writers/ps_chunk_drawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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

// The primitives of extended Gerber files are left to the pass itself.
TEST_F(PsChunkDrawingTest, RefusesThePrimitivesOfExtendedGerber) {
  const std::function<void(PsChunkDrawing&)> calls[] = {
      [](PsChunkDrawing& d) { d.SetPolarity(true); },
      [](PsChunkDrawing& d) { d.FillRegion(Outline{}); },
      [](PsChunkDrawing& d) { d.FlashComposite(1.0, 2.0, CompositeShape{}); },
  };
  for (const auto& call : calls) {
    PsChunkDrawing chunk;
    call(chunk);
    EXPECT_TRUE(chunk.Refused());
    chunk.Clear();
    EXPECT_FALSE(chunk.Refused());
  }
}

}  // namespace
}  // namespace kovran::test
