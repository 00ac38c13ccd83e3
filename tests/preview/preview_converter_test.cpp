// The preview's conversion: its picture of the shipped example equals Ghostscript's
// rendering of the example's PostScript page at the same resolution (edges within two
// pixels), a view out of the board paints nothing, and a second view repaints the board
// from the file.
#include "preview/preview_converter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/os/dos_files.h"
#include "preview/preview_picture.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "support/file_text.h"
#include "support/ghostscript.h"
#include "support/picture_compare.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "writers/ps_converter.h"

namespace kovran::test {
namespace {

const std::string kExamples = std::string(KOVRAN_SOURCE_DIR) + "/examples/";
constexpr int kDpi = 254;  // 10 dots to the millimetre

/// The dots of a picture at least half covered, as Ghostscript's pixels are dark, as a
/// monochrome picture at Dpi. (The cells light a dot from a quarter on, which thickens
/// sub-dot lines by design.)
Bitmap DarkDots(const PreviewPicture& picture, double dpi) {
  const DotPicture dots = picture.Dots();
  Bitmap bitmap = Bitmap::Light(dots.Width, dots.Height, dpi);
  for (int y = 0; y < dots.Height; ++y)
    for (int x = 0; x < dots.Width; ++x)
      bitmap.Set(x, y, (dots.Pixels[static_cast<std::size_t>(y * dots.Stride + x)] >> 24) >= 128);
  return bitmap;
}

class PreviewConverter : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsAndGlobals();
    const std::string config = ReadFile(kExamples + "EXAMPLE.CFG");
    TSettings::Record record{};
    std::copy_n(config.begin(), std::min(config.size(), record.size()), record.begin());
    Settings = TSettings::Decode(record);
    BatchMode = true;  // the TOOL file beside the board, nothing asked
    SetProgramDir(dir.Path());
    for (const char* file : {"BOARD.GRB", "BOARD.TOO"})
      std::filesystem::copy_file(kExamples + file, dir.File(file));
    // The page's prolog, where the program looks for it.
    std::filesystem::copy_file(std::string(KOVRAN_SOURCE_DIR) + "/data/KOVRAN.PSP", dir.File("KOVRAN.PSP"));
  }
  void TearDown() override {
    SetProgramDir("");
    ResetSettingsAndGlobals();
  }

  /// The example converted for a first picture of Width × Height dots.
  std::unique_ptr<TPreviewConverter> Preview(int width, int height) {
    auto preview = std::make_unique<TPreviewConverter>(" Ansicht ", dir.File("BOARD.GRB"), width, height);
    preview->Convert();
    EXPECT_FALSE(preview->Aborted()) << testing::PrintToString(ui.MessageTexts());
    return preview;
  }

  TempDir dir;
  ScriptedUI ui;
};

TEST_F(PreviewConverter, ThePictureIsThePostScriptPageAsGhostscriptRendersIt) {
  struct Case {
    const char* what;
    double holes;  // PsInnerDiameter, mm
  };
  for (const Case& c : {Case{"the example's settings", Settings.PsInnerDiameter}, Case{"pad holes", 1.0}}) {
    SCOPED_TRACE(c.what);
    Settings.PsInnerDiameter = c.holes;
    // The page of these settings, as a batch conversion writes it beside the board.
    TPsConverter page(" Konvertiere ", dir.File("BOARD.GRB"), PsOutput::Page());
    page.Convert();
    ASSERT_FALSE(page.Aborted()) << testing::PrintToString(ui.MessageTexts());
    const GsResult gs = RenderPostScript(dir.File("BOARD.PS"), kDpi);
    if (gs.ExitCode == 127) GTEST_SKIP() << "Ghostscript is not installed";
    ASSERT_TRUE(gs.Clean()) << gs.Log;

    std::unique_ptr<TPreviewConverter> preview = Preview(800, 600);
    ASSERT_NE(preview->Picture(), nullptr);
    PreviewView view = preview->View();
    view.Zoom(kDpi / 25.4 / view.DotsPerMm());
    ASSERT_DOUBLE_EQ(view.DotsPerMm(), kDpi / 25.4);
    ASSERT_TRUE(preview->Show(view));

    const Bitmap dots = DarkDots(*preview->Picture(), kDpi);
    PictureCompareOptions options;
    options.NameA = "Ghostscript";
    options.NameB = "preview";
    EXPECT_TRUE(EdgesWithin(gs.Page.DarkPicture(), dots.CutToDark(), options));
  }
}

TEST_F(PreviewConverter, AViewBesideTheBoardIsEmptyAndTheFittedOneComesBack) {
  std::unique_ptr<TPreviewConverter> preview = Preview(156, 84);
  const DotPicture first = preview->Picture()->Dots();
  const std::vector<std::uint32_t> fitted(first.Pixels, first.Pixels + first.Height * first.Stride);
  long lit = 0;
  for (int y = 0; y < first.Height; ++y)
    for (int x = 0; x < first.Width; ++x) lit += first.InkAt(x, y) != CellInk::None;
  EXPECT_GT(lit, 500);

  PreviewView view = preview->View();
  view.Pan(-2.0 * view.Width(), 0);  // the board two picture widths to the left
  ASSERT_TRUE(preview->Show(view));
  const std::vector<PictureCell> cells = preview->Picture()->Cells(78, 21);
  EXPECT_TRUE(
      std::all_of(cells.begin(), cells.end(), [](const PictureCell& c) { return c == PictureCell{}; }));

  view.Fit();
  ASSERT_TRUE(preview->Show(view));
  const DotPicture again = preview->Picture()->Dots();
  EXPECT_EQ(std::vector<std::uint32_t>(again.Pixels, again.Pixels + again.Height * again.Stride), fitted);
  EXPECT_TRUE(ui.Messages.empty());
}

}  // namespace
}  // namespace kovran::test

namespace kovran::test {
namespace {

// A board whose parts reach into a zoomed-in view from beyond it: a track through the
// whole view with both ends far outside, a pad whose middle lies outside, a thin track
// narrower than a dot, and a pad entirely outside.
TEST(PreviewSight, WhatReachesIntoTheViewIsPaintedAndThinTracksTakeADot) {
  ResetSettingsAndGlobals();
  Settings.GerberResolution = 1.0;  // Gerber units are millimetres
  TempDir dir;
  ScriptedUI ui;
  SetProgramDir(dir.Path());
  dir.Write("KOVRAN.COD",
            ApertureTableBytes({Aperture(10, 1, ApertureShape::Round), Aperture(11, 4, ApertureShape::Square),
                                Aperture(12, 0.05, ApertureShape::Round)}));
  dir.Write("SIGHT.GRB", GerberText({"G90", "D10", "X-100Y5D02", "X100Y5D01", "D11", "X11Y0D03", "X40Y40D03",
                                     "D12", "X-100Y-5D02", "X100Y-5D01", "M02"}));
  TPreviewConverter preview(" Ansicht ", dir.File("SIGHT.GRB"), 100, 100);
  preview.Convert();
  ASSERT_FALSE(preview.Aborted()) << testing::PrintToString(ui.MessageTexts());
  // 5 dots to the millimetre about the origin: the picture spans -10 .. 10 mm both ways.
  PreviewView view = preview.View();
  view.Pan(50 - view.DotOf(0, 0).X, 50 - view.DotOf(0, 0).Y);
  view.Zoom(5 / view.DotsPerMm());
  ASSERT_DOUBLE_EQ(view.DotsPerMm(), 5);
  ASSERT_NEAR(view.DotOf(0, 0).X, 50, 1e-9);
  ASSERT_NEAR(view.DotOf(0, 0).Y, 50, 1e-9);
  ASSERT_TRUE(preview.Show(view));

  const DotPicture dots = preview.Picture()->Dots();
  auto inkAt = [&](double x, double y) {
    const DotPoint dot = view.DotOf(x, y);
    return dots.InkAt(static_cast<int>(dot.X), static_cast<int>(dot.Y));
  };
  for (double x = -9.9; x < 10; x += 0.2) {
    EXPECT_EQ(inkAt(x, 5), CellInk::Track) << "the wide track at x " << x;
    EXPECT_EQ(inkAt(x, -5), CellInk::Track) << "the thin track at x " << x;
  }
  EXPECT_EQ(inkAt(9.5, 0), CellInk::Pad);
  EXPECT_EQ(inkAt(9.5, 1.5), CellInk::Pad);
  EXPECT_EQ(inkAt(0, 0), CellInk::None);
  EXPECT_EQ(inkAt(8.5, 0), CellInk::None);
  SetProgramDir("");
  ResetSettingsAndGlobals();
}

}  // namespace
}  // namespace kovran::test
