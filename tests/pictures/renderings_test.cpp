// Pictures from the real renderers: PNG files read through cairo, a PostScript page
// rendered by Ghostscript against the same artwork as a Gerber file rendered by gerbv.
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

#include "support/gerbv.h"
#include "support/ghostscript.h"
#include "support/picture_compare.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

TEST(PngPicture, DarkIsLuminanceBelowHalfOverWhitePaper) {
  struct Row {
    const char* label;
    double r, g, b, alpha;
    bool dark;
  };
  const Row rows[] = {
      {"black", 0, 0, 0, 1, true},
      {"grey just below half", 127 / 255.0, 127 / 255.0, 127 / 255.0, 1, true},
      {"grey at half", 128 / 255.0, 128 / 255.0, 128 / 255.0, 1, false},
      {"pure red", 1, 0, 0, 1, true},
      {"pure green", 0, 1, 0, 1, false},
      {"pure blue", 0, 0, 1, 1, true},
      {"white", 1, 1, 1, 1, false},
      {"transparent black", 0, 0, 0, 0, false},
      {"black at a quarter", 0, 0, 0, 0.25, false},
      {"black at three quarters", 0, 0, 0, 0.75, true},
  };
  const int count = static_cast<int>(std::size(rows));
  TempDir dir;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, count, 2);
  cairo_t* cr = cairo_create(surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  for (int i = 0; i < count; ++i) {
    cairo_set_source_rgba(cr, rows[i].r, rows[i].g, rows[i].b, rows[i].alpha);
    cairo_rectangle(cr, i, 0, 1, 2);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(surface, dir.File("rows.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);

  const PngLoad load = LoadPng(dir.File("rows.png"), 300);
  ASSERT_TRUE(load.Ok()) << load.Error;
  EXPECT_EQ(load.Picture.Width, count);
  EXPECT_EQ(load.Picture.Height, 2);
  EXPECT_EQ(load.Picture.Dpi, 300);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(load.Picture.DarkAt(i, 0), rows[i].dark) << rows[i].label;
    EXPECT_EQ(load.Picture.DarkAt(i, 1), rows[i].dark) << rows[i].label;
  }

  dir.Write("broken.png", "\x89PNG\r\n\x1a\n not really");
  const PngLoad broken = LoadPng(dir.File("broken.png"), 300);
  EXPECT_FALSE(broken.Ok());
  EXPECT_NE(broken.Error.find("broken.png"), std::string::npos) << broken.Error;
  EXPECT_FALSE(LoadPng(dir.File("missing.png"), 300).Ok());
}

// A round pad of 2 mm at (10, 10) mm, a rectangular one of 3 x 1 mm at (15, 10) mm
// and a track of 0.5 mm from the round pad up to (10, 16) mm.
const char* const kPostScript =
    "%!PS\n"
    "<< /PageSize [85 71] >> setpagedevice\n"  // 30 x 25 mm
    "72 25.4 div dup scale\n"
    "newpath 10 10 1 0 360 arc fill\n"
    "newpath 13.5 9.5 moveto 3 0 rlineto 0 1 rlineto -3 0 rlineto closepath fill\n"
    "0.5 setlinewidth 1 setlinecap newpath 10 10 moveto 10 16 lineto stroke\n"
    "showpage\n";

std::string Gerber(const std::string& rectangle) {
  return "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,2.000*%\n%ADD11R," + rectangle +
         "*%\n%ADD12C,0.500*%\n"
         "D10*\nX100000Y100000D03*\nD11*\nX150000Y100000D03*\n"
         "D12*\nX100000Y100000D02*\nX100000Y160000D01*\nM02*\n";
}

TEST(RenderedPictures, APostScriptPageAndAGerberFileOfTheSameArtworkMatchAt1200Dpi) {
  TempDir dir;
  dir.Write("pads.ps", kPostScript);
  dir.Write("pads.gbr", Gerber("3.000X1.000"));
  dir.Write("taller.gbr", Gerber("3.000X1.200"));

  const GsResult gs = RenderPostScript(dir.File("pads.ps"), 1200);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  const Bitmap page = gs.Page.DarkPicture();
  const GerbvResult gerbv = RenderGerber(dir.File("pads.gbr"), 1200);
  ASSERT_TRUE(gerbv.Clean()) << gerbv.Log;

  // Both are the artwork's size, 7.5 x 7.25 mm (the track's round end): the units agree.
  for (const PixelBox& box : {page.DarkBox(), gerbv.Picture.DarkBox()}) {
    EXPECT_NEAR(box.Width(), 7.5 / 25.4 * 1200, 2);
    EXPECT_NEAR(box.Height(), 7.25 / 25.4 * 1200, 2);
  }
  // The page keeps its place: the round pad's left edge lies 9 mm from the page's.
  EXPECT_NEAR(page.Left, 9.0 / 25.4 * 1200, 2);
  EXPECT_TRUE(EdgesWithin(page, gerbv.Picture, {.NameA = "Ghostscript", .NameB = "gerbv"}));

  // A rectangle 0.1 mm taller on each side (five pixels) is found.
  const GerbvResult taller = RenderGerber(dir.File("taller.gbr"), 1200);
  ASSERT_TRUE(taller.Clean()) << taller.Log;
  const PictureComparison wrong = ComparePictures(page, taller.Picture);
  EXPECT_FALSE(wrong.Passed()) << wrong.Report();
  EXPECT_EQ(wrong.StrayA, 0) << wrong.Report();
  EXPECT_GT(wrong.StrayB, 2 * 3.0 / 25.4 * 1200) << wrong.Report();
}

TEST(RenderedPictures, GerbvWarningsAreReported) {
  TempDir dir;
  dir.Write("undefined.gbr", "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,2.000*%\nD11*\nX100000Y100000D03*\nM02*\n");
  const GerbvResult undefined = RenderGerber(dir.File("undefined.gbr"), 300);
  EXPECT_FALSE(undefined.Clean());
  EXPECT_NE(undefined.Log.find("D11"), std::string::npos) << undefined.Log;
  EXPECT_FALSE(RenderGerber(dir.File("missing.gbr"), 300).Clean());
}

}  // namespace
}  // namespace kovran::test
