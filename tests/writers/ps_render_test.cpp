// The pages of the PostScript writer with the shipped prolog, rendered by Ghostscript:
// no PostScript error on any page, and the artwork where it belongs.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ps_fixture.h"
#include "settings/settings.h"
#include "support/ghostscript.h"
#include "writers/ps_header.h"
#include "writers/ps_page.h"

namespace kovran::test {
namespace {

class PsRender : public PsTest {
 protected:
  GsResult Render(int dpi, const std::vector<std::string>& extraArgs = {}) const {
    return RenderPostScript(dir_.File("BOARD.PS"), dpi, extraArgs);
  }
};

/// Round flashes of 2.54 mm (D18) at the two corners of a board of W × H mm.
std::vector<std::string> Corners(double w, double h) {
  const auto units = [](double mm) { return std::to_string(std::lround(mm / 0.0254)); };
  return {"D18", "X0Y0D03", "X" + units(w) + "Y" + units(h) + "D03"};
}

constexpr double kMm = 0.1;  // tolerance of positions and sizes on the page, mm

TEST_F(PsRender, EveryFormatAndOptionRendersOnAPageOfItsSize) {
  struct Row {
    std::string label;
    double w, h;
    std::uint16_t options, align;
    double inner;
    double pageW, pageH;  // mm
  };
  const std::vector<Row> rows = {
      {"A4 landscape", 100, 80, 0, 0, 0, 297, 210},
      {"A4 portrait", 80, 100, 0, 0, 0, 210, 297},
      {"A3 landscape", 290, 200, 0, 0, 0, 420, 297},
      {"A3 portrait", 100, 300, 0, 0, 0, 297, 420},
      {"film landscape", 450, 100, 0, 0, 0, 455, 305},
      {"film portrait", 100, 450, 0, 0, 0, 305, 455},
      {"inverse", 100, 80, 1, 0, 0, 297, 210},
      {"mirrored", 100, 80, 2, 0, 0, 297, 210},
      {"inverse and mirrored on film", 100, 450, 3, 0, 0, 305, 455},
      {"centred", 100, 80, 0, 1, 0, 297, 210},
      {"with pad holes", 100, 80, 0, 0, 0.8, 297, 210},
  };
  for (const Row& row : rows) {
    Settings.PsOptions = row.options;
    Settings.PsAlign = row.align;
    Settings.PsInnerDiameter = row.inner;
    ASSERT_FALSE(Convert(Corners(row.w, row.h))->Aborted()) << row.label;
    const GsResult gs = Render(36);
    EXPECT_TRUE(gs.Clean()) << row.label << "\n" << gs.Log;
    // The page box rounded to whole points, at 36 dpi: half a pixel per point.
    EXPECT_NEAR(gs.Page.WidthMm(), row.pageW, 0.8) << row.label;
    EXPECT_NEAR(gs.Page.HeightMm(), row.pageH, 0.8) << row.label;
    EXPECT_GT(gs.Page.DarkPixels(), 0) << row.label;
  }
}

TEST_F(PsRender, APrologWithoutItsProceduresIsAPostScriptError) {
  dir_.Write("KOVRAN.PSP", "/bd { bind def } bind def\r\n");
  ASSERT_FALSE(Convert(Corners(100, 80))->Aborted());
  const GsResult gs = Render(36);
  EXPECT_FALSE(gs.Clean()) << gs.Log;
  EXPECT_NE(gs.Log.find("undefined"), std::string::npos) << gs.Log;
}

TEST_F(PsRender, ARoundFlashIsADiscOfItsDiameterAtItsPlace) {
  // One flash: a board of no size, on A4 portrait at "8 8 tra".
  ASSERT_FALSE(Convert({"D18", "X500Y700D03"})->Aborted());
  GsResult gs = Render(600);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  MmBox disc = gs.Page.DarkBox();
  EXPECT_NEAR((disc.X0 + disc.X1) / 2, 8.0, kMm);
  EXPECT_NEAR((disc.Y0 + disc.Y1) / 2, 8.0, kMm);
  EXPECT_NEAR(disc.Width(), 2.54, kMm);
  EXPECT_NEAR(disc.Height(), 2.54, kMm);
  const double area = std::numbers::pi * 1.27 * 1.27;
  EXPECT_NEAR(static_cast<double>(gs.Page.DarkPixels()) * gs.Page.PixelArea(), area, 0.03 * area);

  // Centred on the page: (210 − 15) / 2 and (297 − 15) / 2, rounded to whole mm.
  Settings.PsAlign = 1;
  ASSERT_FALSE(Convert({"D18", "X500Y700D03"})->Aborted());
  gs = Render(300);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  disc = gs.Page.DarkBox();
  EXPECT_NEAR((disc.X0 + disc.X1) / 2, 98.0, kMm);
  EXPECT_NEAR((disc.Y0 + disc.Y1) / 2, 141.0, kMm);
}

TEST_F(PsRender, ASquareApertureTrackCoversExactlyItsLengthenedRectangle) {
  // D11, 1.27 mm square, 25.4 mm long from the board's origin at (8, 8) on the page.
  ASSERT_FALSE(Convert({"D11", "X0Y0D02", "X1000Y0D01"})->Aborted());
  const GsResult gs = Render(600);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  const MmBox track = gs.Page.DarkBox();
  EXPECT_NEAR(track.X0, 8.0 - 0.635, kMm);
  EXPECT_NEAR(track.X1, 8.0 + 25.4 + 0.635, kMm);
  EXPECT_NEAR(track.Y0, 8.0 - 0.635, kMm);
  EXPECT_NEAR(track.Y1, 8.0 + 0.635, kMm);
  // Filled to its square corners, which round line ends would leave out.
  const double area = (25.4 + 1.27) * 1.27;
  EXPECT_NEAR(static_cast<double>(gs.Page.DarkPixels()) * gs.Page.PixelArea(), area, 0.02 * area);
  EXPECT_TRUE(gs.Page.DarkAt(8.0 - 0.6, 8.0 + 0.6));
  EXPECT_TRUE(gs.Page.DarkAt(8.0 + 25.4 + 0.6, 8.0 - 0.6));
}

TEST_F(PsRender, InverseOutputIsWhiteArtworkOnABlackBox) {
  Settings.PsOptions = 1;
  ASSERT_FALSE(Convert({"D18", "X0Y0D03"})->Aborted());
  const GsResult gs = Render(300);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  // The box reaches the margin (7.5 mm, 591 units) around the board at (8, 8).
  const MmBox box = gs.Page.DarkBox();
  EXPECT_NEAR(box.X0, 0.5, kMm);
  EXPECT_NEAR(box.Y0, 0.5, kMm);
  EXPECT_NEAR(box.X1, 15.5, kMm);
  EXPECT_NEAR(box.Y1, 15.5, kMm);
  EXPECT_FALSE(gs.Page.DarkAt(8.0, 8.0));
  EXPECT_FALSE(gs.Page.DarkAt(8.0 + 1.1, 8.0));
  EXPECT_TRUE(gs.Page.DarkAt(8.0 + 1.5, 8.0));
}

TEST_F(PsRender, MirroredOutputTurnsTheBoardOverAboutItsWidth) {
  // Big flash at the board's left, small one 25.4 mm right of it; mirrored, the board's
  // right edge comes to 7.5 + 25.4 ≈ 33 mm and the big flash with it.
  Settings.PsOptions = 2;
  ASSERT_FALSE(Convert({"D18", "X0Y0D03", "D10", "X1000Y0D03"})->Aborted());
  const GsResult gs = Render(300);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  EXPECT_TRUE(gs.Page.DarkAt(33.0 + 1.0, 8.0));
  EXPECT_TRUE(gs.Page.DarkAt(7.6, 8.0));
  EXPECT_FALSE(gs.Page.DarkAt(7.6 + 1.0, 8.0));
  const MmBox all = gs.Page.DarkBox();
  EXPECT_NEAR(all.X0, 7.6 - 0.635, kMm);
  EXPECT_NEAR(all.X1, 33.0 + 1.27, kMm);
}

TEST_F(PsRender, PadHolesArePaintedOverTheTracks) {
  Settings.PsInnerDiameter = 0.8;
  ASSERT_FALSE(Convert({"D18", "X0Y0D03", "D10", "X0Y0D02", "X1000Y0D01"})->Aborted());
  const GsResult gs = Render(600);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  EXPECT_FALSE(gs.Page.DarkAt(8.0, 8.0));  // the hole, although the track runs here
  EXPECT_FALSE(gs.Page.DarkAt(8.0 + 0.35, 8.0));
  EXPECT_TRUE(gs.Page.DarkAt(8.0 + 0.5, 8.0));  // the pad's ring
  EXPECT_TRUE(gs.Page.DarkAt(8.0 + 5.0, 8.0));  // the track
  // Inside the pad (radius 1.27) only the hole is light.
  const MmBox hole = gs.Page.LightBoxIn(7.2, 7.2, 8.8, 8.8);
  EXPECT_NEAR(hole.Width(), 0.8, kMm);  // innen 63 units
  EXPECT_NEAR(hole.Height(), 0.8, kMm);
}

TEST_F(PsRender, TheCorrectionScalesTheWholePage) {
  // PlotScaleX 10 %: x' = 1.1 x + 1, y' = y + 1 (the matrix's own shift of 1 mm).
  Settings.PlotScaleX = 10.0;
  ASSERT_FALSE(Convert({"D18", "X0Y0D03"})->Aborted());
  const GsResult gs = Render(600);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  const MmBox disc = gs.Page.DarkBox();
  EXPECT_NEAR((disc.X0 + disc.X1) / 2, 1.1 * 8.0 + 1.0, kMm);
  EXPECT_NEAR((disc.Y0 + disc.Y1) / 2, 8.0 + 1.0, kMm);
  EXPECT_NEAR(disc.Width(), 1.1 * 2.54, kMm);
  EXPECT_NEAR(disc.Height(), 2.54, kMm);
}

TEST_F(PsRender, APanelBlockPlacesATurnedPiece) {
  // A piece (big flash at its origin, small one 25.4 mm to the right) in a page made as
  // the panel output makes it: moved to (100, 50) mm and turned by 90 degrees.
  ASSERT_FALSE(Convert({"D18", "X0Y0D03", "D10", "X1000Y0D03"}, true)->Aborted());
  TSettings settings;
  const TPsPageSetup page = PsPageSetup({0, 0, 0, 0}, settings, false);
  std::string text;
  const auto put = [&text](const std::string& line) { text += line + "\r\n"; };
  for (const std::string& line : PsHeadLines("NUTZEN.P01", page)) put(line);
  text += ShippedProlog();
  for (const char* line :
       {"% Seitenformat", "/korrektur { } bd", "/Film 305 def ",
        "851 595 PageFormat 72 25.4 div dup scale A4quer", "/svobjekt save def", "% SeitenGrundEinstellung",
        "/faktor   1.00 def 0 setlinejoin 1 setlinecap /lsplus 0 def", "100 50 tra 90 rot",
        "/linien0 2.0 def", "0 sgr", "% SeitenBeschreibung", "gs", "    0.0127 faktor mul dup scale"})
    put(line);
  for (const std::string& line : OutputLines("BOARD.N1")) put(line);
  for (const std::string& line : PsTrailerLines()) put(line);
  dir_.Write("PANEL.PS", text);

  const GsResult gs = RenderPostScript(dir_.File("PANEL.PS"), 300);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  EXPECT_TRUE(gs.Page.DarkAt(100.0 + 1.0, 50.0));   // the big flash
  EXPECT_TRUE(gs.Page.DarkAt(100.0, 50.0 + 25.4));  // the small one, turned up
  EXPECT_FALSE(gs.Page.DarkAt(100.0 + 25.4, 50.0));
  const MmBox all = gs.Page.DarkBox();
  EXPECT_NEAR(all.Height(), 1.27 + 25.4 + 0.635, kMm);
}

TEST_F(PsRender, ALandscapePageOnPortraitPaperIsTurnedToFit) {
  // A printer that holds only portrait A4: the landscape page turns by 90 degrees, its
  // lower-left corner going to the paper's lower right.
  ASSERT_FALSE(Convert(Corners(100, 80))->Aborted());
  const GsResult gs = Render(100, {"-sPAPERSIZE=a4", "-dFIXEDMEDIA"});
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  EXPECT_NEAR(gs.Page.WidthMm(), 210.0, 0.5);
  EXPECT_NEAR(gs.Page.HeightMm(), 297.0, 0.5);
  const MmBox board = gs.Page.DarkBox();
  EXPECT_NEAR(board.X1, 210.0 - 8.0 + 1.27, 0.3);
  EXPECT_NEAR(board.Y0, 8.0 - 1.27, 0.3);
  EXPECT_NEAR(board.Height(), 100.0 + 2.54, 0.3);
  EXPECT_NEAR(board.Width(), 80.0 + 2.54, 0.3);

  // And a portrait page on landscape paper turns the other way: its lower-left corner
  // goes to the paper's upper left.
  ASSERT_FALSE(Convert(Corners(80, 100))->Aborted());
  const GsResult turned =
      Render(100, {"-dDEVICEWIDTHPOINTS=842", "-dDEVICEHEIGHTPOINTS=595", "-dFIXEDMEDIA"});
  ASSERT_TRUE(turned.Clean()) << turned.Log;
  const MmBox portrait = turned.Page.DarkBox();
  EXPECT_NEAR(portrait.X0, 8.0 - 1.27, 0.3);
  EXPECT_NEAR(portrait.Y1, 210.0 - 8.0 + 1.27, 0.3);
  EXPECT_NEAR(portrait.Width(), 100.0 + 2.54, 0.3);
  EXPECT_NEAR(portrait.Height(), 80.0 + 2.54, 0.3);
}

}  // namespace
}  // namespace kovran::test
