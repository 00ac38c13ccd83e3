// The dot-to-cell mapping: which braille dot each of a cell's eight dots lights, which
// cell a dot falls into, when a dot counts as lit, and how a cell tells pads from tracks.
#include "preview/braille_cells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kovran::test {
namespace {

constexpr std::uint32_t kTrack = 0xFFFF0000;  // opaque red
constexpr std::uint32_t kPad = 0xFF00FF00;    // opaque green

/// A picture of Width × Height dark dots, a few lit.
struct Dots {
  Dots(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h)) {}
  void Set(int x, int y, std::uint32_t pixel) { pixels[static_cast<std::size_t>(y * width + x)] = pixel; }
  DotPicture Picture() const { return {pixels.data(), width, height, width}; }

  int width;
  int height;
  std::vector<std::uint32_t> pixels;
};

TEST(BrailleCells, EachDotOfACellLightsItsBrailleDot) {
  // Unicode's braille dots 1-8: 1 2 3 down the left column, 4 5 6 down the right, 7 and 8 below.
  const char32_t expected[4][2] = {{U'⠁', U'⠈'}, {U'⠂', U'⠐'}, {U'⠄', U'⠠'}, {U'⡀', U'⢀'}};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 2; ++column) {
      SCOPED_TRACE(testing::Message() << "column " << column << ", row " << row);
      Dots dots(6, 8);
      dots.Set(2 + column, 4 + row, kTrack);  // in cell (1, 1)
      const std::vector<PictureCell> cells = CellsOf(dots.Picture(), 3, 2);
      ASSERT_EQ(cells.size(), 6u);
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i == 4) {
          EXPECT_EQ(cells[i], (PictureCell{expected[row][column], CellInk::Track}));
        } else {
          EXPECT_EQ(cells[i], PictureCell{}) << "cell " << i;
        }
      }
    }
  }
}

TEST(BrailleCells, AllDotsMakeTheFullCellAndNoneABlank) {
  EXPECT_EQ(BrailleChar(0), U' ');
  EXPECT_EQ(BrailleChar(0xFF), U'⣿');
  Dots dots(2, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) dots.Set(x, y, kTrack);
  EXPECT_EQ(CellsOf(dots.Picture(), 1, 1), (std::vector<PictureCell>{{U'⣿', CellInk::Track}}));
}

TEST(BrailleCells, ADotIsLitWhenMoreThanAQuarterCovered) {
  struct Case {
    std::uint32_t pixel;
    CellInk ink;
  };
  const Case cases[] = {
      {0x00000000, CellInk::None},  {0x3F3F0000, CellInk::None},  // a quarter of red, premultiplied
      {0x40400000, CellInk::Track}, {0x40004000, CellInk::Pad},
      {0xFF808000, CellInk::Pad},  // an edge where pad and track meet evenly
      {0xFFC04000, CellInk::Track}, {0xFF40C000, CellInk::Pad},
  };
  for (const Case& c : cases) {
    Dots dots(1, 1);
    dots.Set(0, 0, c.pixel);
    EXPECT_EQ(dots.Picture().InkAt(0, 0), c.ink) << std::hex << c.pixel;
  }
}

TEST(BrailleCells, ACellWithAPadDotShowsThePadWithEveryLitDot) {
  Dots dots(4, 4);
  dots.Set(0, 0, kTrack);
  dots.Set(1, 3, kPad);
  dots.Set(2, 1, kTrack);
  dots.Set(3, 2, kTrack);
  const std::vector<PictureCell> cells = CellsOf(dots.Picture(), 2, 1);
  EXPECT_EQ(cells[0], (PictureCell{U'⢁', CellInk::Pad}));
  EXPECT_EQ(cells[1], (PictureCell{U'⠢', CellInk::Track}));
}

TEST(BrailleCells, CellsBeyondThePictureAndStrideRowsStayDark) {
  // A picture of 3 × 5 dots in rows of 4 pixels: the fourth pixel of a row is no dot.
  std::vector<std::uint32_t> pixels(4 * 5, 0);
  pixels[3] = kTrack;        // row 0's padding
  pixels[4 * 4 + 2] = kPad;  // dot (2, 4): cell (1, 1)
  const DotPicture picture{pixels.data(), 3, 5, 4};
  const std::vector<PictureCell> cells = CellsOf(picture, 3, 2);
  ASSERT_EQ(cells.size(), 6u);
  for (std::size_t i = 0; i < cells.size(); ++i)
    EXPECT_EQ(cells[i], (i == 4 ? PictureCell{U'⠁', CellInk::Pad} : PictureCell{})) << "cell " << i;
  EXPECT_TRUE(CellsOf(picture, 0, 2).empty());
}

}  // namespace
}  // namespace kovran::test
