// The picture writer against the PostScript page of the same board: the PNG equals
// Ghostscript's rendering of the page within two pixels on every edge, whatever the
// format, placement, scale, mirroring, inverse output and pad holes; the SVG and the PDF,
// rendered by their own readers, equal the PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "picture_fixture.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "support/picture_compare.h"
#include "ui/user_interface.h"

namespace kovran::test {
namespace {

// Nothing is shifted before the comparison, so a drawing that sits elsewhere on its page counts as
// a difference even when its shape is right.
constexpr PixelOffset kSameCanvas{0, 0};

PictureCompareOptions SameCanvas(std::string nameA, std::string nameB) {
  PictureCompareOptions options;
  options.Offset = kSameCanvas;
  options.NameA = std::move(nameA);
  options.NameB = std::move(nameB);
  return options;
}

// The same settings go once through the PostScript writer and Ghostscript and once through the PNG
// writer. Settings is global and lives through the whole loop, so a row sets all four fields the
// table varies and none carries over from the row before.
TEST_F(PictureTest, ThePngIsThePostScriptPageAsGhostscriptRendersIt) {
  struct Row {
    std::string label;
    std::uint16_t options, align;
    double inner, scale;
    std::uint8_t format;  // the page's paper format
  };
  // In the options 1 is inverse and 2 is mirrored, so 3 asks for both. The larger scales go with
  // larger paper: 5 with A3, 7.5 with film.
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
    // Fatal, because the BOARD.PS of the previous row is still in the directory and would be
    // compared in its place.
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

// The PNG is the reference here, since the test above ties it to Ghostscript's page. The three
// files differ in extension and so lie side by side in the directory.
TEST_F(PictureTest, TheSvgAndThePdfRenderAsThePng) {
  Settings.PsOptions = 1;  // inverse, so the paper and the box are compared too
  Settings.PsInnerDiameter = 0.8;
  ASSERT_FALSE(ConvertPicture(PictureFormat::Png)->Aborted());
  ASSERT_FALSE(ConvertPicture(PictureFormat::Svg)->Aborted());
  ASSERT_FALSE(ConvertPicture(PictureFormat::Pdf)->Aborted());
  const int dpi = static_cast<int>(kPngDpi);
  const Bitmap png = PngPicture(dpi);
  // Blank pictures would agree with one another, so the PNG must show something dark first.
  ASSERT_GT(png.DarkPixels(), 0);
  EXPECT_TRUE(EdgesWithin(png, SvgPicture(dpi), SameCanvas("PNG", "rsvg-convert")));
  EXPECT_TRUE(EdgesWithin(png, PdfPicture(dpi), SameCanvas("PNG", "pdftoppm")));
}

}  // namespace
}  // namespace kovran::test

namespace kovran::test {
namespace {

TEST_F(PictureTest, AnAbortedConversionLeavesThePreviousPicture) {
  // Polls come at every 50th statement: the extent pass's two are answered "Nein", the
  // first of the drawing pass "Abbruch", once the picture is begun.
  std::vector<std::string> flashes = {"D20"};
  // With D20 that makes 121 statements, so a pass polls at the 50th and the 100th. Below 100 the
  // third answer would no longer fall on the drawing pass's first poll.
  for (int i = 0; i < 120; ++i) flashes.push_back("X" + std::to_string(i * 10) + "Y0D03");
  dir_.Write("BIG.GRB", GerberText(flashes));
  dir_.Write("BIG.TOO", dir_.Read("BOARD.TOO"));
  dir_.Write("BAD.GRB", GerberText({"D20", "X0Y0D03", "Q7"}));
  dir_.Write("BAD.TOO", dir_.Read("BOARD.TOO"));
  struct Row {
    std::string board;
    std::deque<std::uint16_t> answers;
    bool begun;
  };
  const std::vector<Row> rows = {{"BIG", {cmNo, cmNo, cmCancel}, true}, {"BAD", {}, false}};
  for (const PictureFormat format : {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf}) {
    for (const Row& row : rows) {
      const std::string ext = format == PictureFormat::Png   ? ".PNG"
                              : format == PictureFormat::Svg ? ".SVG"
                                                             : ".PDF";
      SCOPED_TRACE(row.board + ext);
      dir_.Write(row.board + ext, "previous picture");
      // Ten requests are more than the three polls BIG reaches. Requests and answers are set anew
      // for a run, so leftovers of the run before cannot answer it.
      ui_.AbortRequests.assign(row.begun ? 10 : 0, true);
      ui_.Answers = row.answers;
      EXPECT_TRUE(ConvertPicture(format, row.board + ".GRB")->Aborted());
      // Row 6 tells the two aborts apart: it names the format once the picture is begun. BAD
      // follows BIG on the same ui_, so the texts of the earlier run must be gone too.
      EXPECT_EQ(ui_.RowText(6).starts_with(" Ausgabe-Dateiformat"), row.begun);
      EXPECT_EQ(ui_.RowText(10), row.begun ? " Konversion abgebrochen !" : "");
      EXPECT_EQ(dir_.Read(row.board + ext), "previous picture");
      EXPECT_EQ(dir_.HiddenNames(), std::vector<std::string>{});
    }
  }
}

TEST_F(PictureTest, InteractivelyThePictureGoesWhereThePromptSays) {
  BatchMode = false;
  ui_.OutputNames = {dir_.File("OTHER.SVG"), ""};
  auto picture = ConvertPicture(PictureFormat::Svg);
  EXPECT_FALSE(picture->Aborted());
  ASSERT_EQ(ui_.Prompts.size(), 1u);
  EXPECT_EQ(ui_.Prompts[0].Proposed, dir_.File("BOARD.SVG"));
  EXPECT_EQ(ui_.Prompts[0].DefaultExt, ".SVG");
  EXPECT_TRUE(dir_.Read("OTHER.SVG").starts_with("<?xml"));
  EXPECT_EQ(ui_.RowText(6), " Ausgabe-Dateiformat : SVG-Zeichnung");
  EXPECT_EQ(ui_.RowText(8), " Format: DIN A4 quer (297 * 210 mm)");
  EXPECT_EQ(ui_.RowText(10), " Konversion beendet.");

  // Cancelled: nothing is written.
  EXPECT_TRUE(ConvertPicture(PictureFormat::Svg)->Aborted());
  // Holds for both runs: the first wrote to OTHER.SVG instead of the proposed name, the second
  // wrote nothing.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("BOARD.SVG")));
  EXPECT_EQ(ui_.RowText(10), " Konversion abgebrochen !");
}

}  // namespace
}  // namespace kovran::test
