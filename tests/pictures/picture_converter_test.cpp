// The picture writer against the PostScript page of the same board: the PNG equals
// Ghostscript's rendering of the page within two pixels on every edge, whatever the
// format, placement, scale, mirroring, inverse output and pad holes; the SVG and the PDF,
// rendered by their own readers, equal the PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture_fixture.h"
#include "settings/settings.h"
#include "support/picture_compare.h"

namespace kovran::test {
namespace {

constexpr PixelOffset kSameCanvas{0, 0};

PictureCompareOptions SameCanvas(std::string nameA, std::string nameB) {
  PictureCompareOptions options;
  options.Offset = kSameCanvas;
  options.NameA = std::move(nameA);
  options.NameB = std::move(nameB);
  return options;
}

TEST_F(PictureTest, ThePngIsThePostScriptPageAsGhostscriptRendersIt) {
  struct Row {
    std::string label;
    std::uint16_t options, align;
    double inner, scale;
    std::uint8_t format;  // the page's paper format
  };
  const std::vector<Row> rows = {
      {"A4 landscape, centred", 0, 1, 0, 1, pfA4Landscape},
      {"left-aligned", 0, 0, 0, 1, pfA4Landscape},
      {"mirrored", 2, 1, 0, 1, pfA4Landscape},
      {"inverse", 1, 0, 0, 1, pfA4Landscape},
      {"pad holes", 0, 1, 0.8, 1, pfA4Landscape},
      {"inverse and mirrored with pad holes", 3, 0, 0.6, 1, pfA4Landscape},
      {"scaled onto A3", 0, 1, 0, 5, pfA3Landscape},
      {"scaled onto film, mirrored", 2, 1, 0, 7.5, pfFilmLandscape},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Settings.PsOptions = row.options;
    Settings.PsAlign = row.align;
    Settings.PsInnerDiameter = row.inner;
    Settings.PsScale = row.scale;
    ASSERT_TRUE(ConvertPage());
    const auto picture = ConvertPicture(PictureFormat::Png);
    ASSERT_FALSE(picture->Aborted());
    EXPECT_EQ(picture->Page().PaperFormat, row.format);
    EXPECT_EQ(picture->Dpi(), kPngDpi);
    const GsResult gs = GhostscriptPage(static_cast<int>(kPngDpi));
    const Bitmap png = PngPicture(kPngDpi);
    EXPECT_NEAR(png.Width, gs.Page.Width, 1);
    EXPECT_NEAR(png.Height, gs.Page.Height, 1);
    EXPECT_TRUE(EdgesWithin(gs.Page.DarkPicture(), png, SameCanvas("Ghostscript", "PNG")));
  }
}

TEST_F(PictureTest, TheSvgAndThePdfRenderAsThePng) {
  Settings.PsOptions = 1;  // inverse, so the paper and the box are compared too
  Settings.PsInnerDiameter = 0.8;
  ASSERT_FALSE(ConvertPicture(PictureFormat::Png)->Aborted());
  ASSERT_FALSE(ConvertPicture(PictureFormat::Svg)->Aborted());
  ASSERT_FALSE(ConvertPicture(PictureFormat::Pdf)->Aborted());
  const int dpi = static_cast<int>(kPngDpi);
  const Bitmap png = PngPicture(dpi);
  ASSERT_GT(png.DarkPixels(), 0);
  EXPECT_TRUE(EdgesWithin(png, SvgPicture(dpi), SameCanvas("PNG", "rsvg-convert")));
  EXPECT_TRUE(EdgesWithin(png, PdfPicture(dpi), SameCanvas("PNG", "pdftoppm")));
}

}  // namespace
}  // namespace kovran::test
