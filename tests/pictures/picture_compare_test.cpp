// The picture comparison of the test support: what passes and fails "edges within two
// pixels", how pictures of different canvases are aligned, and what a failure reports.
#include "support/picture_compare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kovran::test {
namespace {

constexpr double kDpi = 1200.0;

/// Dark squares of `size` pixels with their top-left corners at the given places.
Bitmap Squares(int width, int height, const std::vector<PixelOffset>& corners, int size = 40) {
  Bitmap picture = Bitmap::Light(width, height, kDpi);
  for (const PixelOffset& c : corners)
    for (int y = c.Y; y < c.Y + size; ++y)
      for (int x = c.X; x < c.X + size; ++x) picture.Set(x, y, true);
  return picture;
}

// Three pads in a row; the middle one can move without changing the dark box.
const std::vector<PixelOffset> kRow = {{20, 20}, {120, 20}, {220, 20}};

std::vector<PixelOffset> MiddleMovedBy(int dx, int dy) {
  std::vector<PixelOffset> pads = kRow;
  pads[1].X += dx;
  pads[1].Y += dy;
  return pads;
}

TEST(PictureCompare, APadMovedInsideTheArtworkPassesUpToTheTolerance) {
  struct Row {
    int dx, dy;
    bool passes;
  };
  const std::vector<Row> rows = {
      {0, 0, true},   {1, 0, true},  {0, -1, true},   {1, 1, true},  {2, 0, true},
      {0, 2, true},   {3, 0, false}, {-3, 0, false},  {2, 2, false}, {-5, 0, false},
      {0, -3, false}, {0, 3, false}, {30, 30, false},
  };
  // Up or down the pad moves an edge of the artwork's box, which the alignment by
  // the boxes' centres would share out between the two sides: the boxes' sizes differ.
  const Bitmap a = Squares(300, 100, kRow);
  for (const Row& row : rows) {
    const PictureComparison result = ComparePictures(a, Squares(300, 100, MiddleMovedBy(row.dx, row.dy)));
    EXPECT_EQ(result.Passed(), row.passes) << "moved by " << row.dx << ", " << row.dy << "\n"
                                           << result.Report();
    EXPECT_EQ(result.Shift.X, 0) << row.dx << ", " << row.dy;
    // A pad moved by d pixels leaves strips d wide on both sides, of which the part
    // beyond the tolerance breaks the rule, the same on A's side and on B's.
    EXPECT_EQ(result.StrayA, result.StrayB) << row.dx << ", " << row.dy;
    EXPECT_EQ(result.BoxesDiffer(), std::abs(row.dy) > 2) << row.dx << ", " << row.dy;
  }
  // The tolerance is the caller's: three pixels pass at three.
  EXPECT_TRUE(EdgesWithin(a, Squares(300, 100, MiddleMovedBy(3, 0)), {.Tolerance = 3}));
  EXPECT_FALSE(ComparePictures(a, Squares(300, 100, MiddleMovedBy(1, 0)), {.Tolerance = 0}).Passed());
}

TEST(PictureCompare, PicturesOfDifferentCanvasesAreAlignedByTheirArtwork) {
  const Bitmap page = Squares(2000, 1500, {{1020, 700}, {1120, 700}, {1220, 700}});
  const Bitmap cropped = Squares(300, 100, kRow);
  const PictureComparison aligned = ComparePictures(page, cropped);
  EXPECT_TRUE(aligned.Passed()) << aligned.Report();
  EXPECT_EQ(aligned.Shift.X, 1000);
  EXPECT_EQ(aligned.Shift.Y, 680);
  EXPECT_EQ(aligned.DarkA, 3 * 40 * 40);

  // An explicit offset lays the canvases on each other as given: the whole picture
  // moved by one pixel passes, by three it fails.
  const Bitmap moved = [&] {
    Bitmap picture = Squares(300, 100, kRow);
    picture.Left = 1000;
    picture.Top = 680;
    return picture;
  }();
  for (const auto& [offset, passes] : std::vector<std::pair<PixelOffset, bool>>{
           {{0, 0}, true}, {{1, 0}, true}, {{-1, 1}, true}, {{3, 0}, false}, {{0, -3}, false}}) {
    EXPECT_EQ(ComparePictures(page, moved, {.Offset = offset}).Passed(), passes)
        << offset.X << ", " << offset.Y;
  }
  // A picture cut out of its page keeps its place on the canvas.
  const Bitmap cut = page.CutToDark();
  EXPECT_EQ(cut.Left, 1020);
  EXPECT_EQ(cut.Top, 700);
  EXPECT_TRUE(ComparePictures(page, cut, {.Offset = PixelOffset{0, 0}}).Passed());
}

TEST(PictureCompare, AMissingOrAnExtraPadFailsAndTheReportShowsWhere) {
  TempDir dir;
  const Bitmap all = Squares(300, 100, kRow);
  const Bitmap twoPads = Squares(300, 100, {kRow[0], kRow[2]});

  const PictureComparison missing = ComparePictures(
      all, twoPads, {.NameA = "Ghostscript", .NameB = "gerbv", .DiffPng = dir.File("diff.png")});
  EXPECT_FALSE(missing.Passed());
  // B has no dark pixel near any pixel of the pad: all of them break the rule.
  EXPECT_EQ(missing.StrayA, 40 * 40);
  EXPECT_EQ(missing.StrayB, 0);
  ASSERT_FALSE(missing.FirstStraysA.empty());
  EXPECT_EQ(missing.FirstStraysA[0].X, 120);
  EXPECT_EQ(missing.FirstStraysA[0].Y, 20);
  const std::string report = missing.Report();
  EXPECT_NE(report.find("1600 pixels of Ghostscript and 0 of gerbv break the rule"), std::string::npos)
      << report;
  EXPECT_NE(report.find("(120, 20) = 2.127/0.836 mm"), std::string::npos) << report;
  EXPECT_NE(report.find(dir.File("diff.png")), std::string::npos) << report;

  // The diff picture: black where both are dark, red where A breaks the rule; both
  // read as dark, the light colours as light.
  const PngLoad diff = LoadPng(dir.File("diff.png"), kDpi);
  ASSERT_TRUE(diff.Ok()) << diff.Error;
  EXPECT_EQ(diff.Picture.DarkPixels(), 3 * 40 * 40);
  EXPECT_EQ(diff.Picture.Width, 240 + 2 * 4);  // the artwork and the tolerance + 2

  const PictureComparison extra = ComparePictures(twoPads, all);
  EXPECT_EQ(extra.StrayA, 0);
  EXPECT_EQ(extra.StrayB, 40 * 40);
  EXPECT_TRUE(extra.DiffPngWritten.empty());
}

TEST(PictureCompare, AnInversePageIsComparedByItsArtwork) {
  // The inverse page: a dark background with margins round the light pads, on a
  // light page.
  Bitmap inverse = Bitmap::Light(600, 400, kDpi);
  for (int y = 100; y < 260; ++y)
    for (int x = 100; x < 500; ++x) inverse.Set(x, y, true);
  for (const PixelOffset& c : kRow)
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) inverse.Set(150 + c.X + x, 150 + c.Y + y, false);
  const Bitmap pads = Squares(300, 100, kRow);

  EXPECT_TRUE(EdgesWithin(inverse, pads, {.InverseA = true}));
  EXPECT_FALSE(ComparePictures(inverse, pads).Passed());
  EXPECT_FALSE(ComparePictures(inverse, Squares(300, 100, {kRow[0], kRow[2]}), {.InverseA = true}).Passed());
  const Bitmap artwork = inverse.InverseArtwork();
  EXPECT_EQ(artwork.DarkPixels(), 3 * 40 * 40) << artwork.Text();
}

TEST(PictureCompare, PicturesThatCannotBeComparedFail) {
  const Bitmap pads = Squares(300, 100, kRow);
  struct Row {
    std::string label;
    Bitmap a, b;
    std::string problem;
  };
  Bitmap coarse = pads;
  coarse.Dpi = 600.0;
  const std::vector<Row> rows = {
      {"blank B", pads, Bitmap::Light(300, 100, kDpi), "B has no dark pixel"},
      {"both blank", Bitmap::Light(30, 10, kDpi), Bitmap::Light(30, 10, kDpi), "A has no dark pixel"},
      {"no picture", Bitmap{}, pads, "resolutions differ"},
      {"other resolution", pads, coarse, "resolutions differ"},
  };
  for (const Row& row : rows) {
    const PictureComparison result = ComparePictures(row.a, row.b);
    EXPECT_FALSE(result.Passed()) << row.label;
    EXPECT_NE(result.Report().find(row.problem), std::string::npos) << row.label << ": " << result.Report();
  }
}

}  // namespace
}  // namespace kovran::test
