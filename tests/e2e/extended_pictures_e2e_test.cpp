// The CAD-style extended Gerber boards through the real program to PostScript, each page
// rendered by Ghostscript and laid on gerbv's rendering of the same file at 1200 dpi:
// every edge within two pixels, on the normal, the inverse and the mirrored page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "program_copy.h"
#include "support/gerbv.h"
#include "support/ghostscript.h"
#include "support/picture_compare.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

constexpr int kDpi = 1200;

/// gerbv's log without its complaints about attribute blocks (%TF, %TA, %TO, %TD): it
/// passes over them, as the format wants a reader that does not use them to, but says
/// "Unknown RS-274X extension found" for each, being older than the attributes.
std::string WithoutAttributeWarnings(const std::string& log) {
  std::istringstream lines(log);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    const bool attribute = line.find("Unknown RS-274X extension found %T") != std::string::npos;
    if (!attribute && !line.empty()) kept += line + "\n";
  }
  return kept;
}

/// The program's copy with its prolog and the default settings; no D-code table and no
/// TOOL file anywhere.
class ExtendedPictures : public ProgramCopyTest {
 protected:
  ExtendedPictures() {
    fs::copy_file(fs::path(KOVRAN_BINARY).parent_path() / "KOVRAN.PSP", install.File("KOVRAN.PSP"));
  }

  /// Copies the board of the set into the working directory.
  void Board(const std::string& file) const {
    fs::copy_file(fs::path(KOVRAN_SOURCE_DIR) / "tests" / "extended" / "boards" / file, work.File(file));
  }

  /// Converts the board to its page with `switches` and renders the page; the artwork
  /// cut out of it.
  ::testing::AssertionResult Page(const std::string& file, const std::vector<std::string>& switches,
                                  Bitmap& page) const {
    std::vector<std::string> args = switches;
    args.push_back(file);
    const SubprocessResult run = Run(args);
    if (run.ExitCode != 0)
      return ::testing::AssertionFailure() << file << ": exit " << run.ExitCode << run.Stdout << run.Stderr;
    const std::string ps = work.File(fs::path(file).stem().string() + ".PS");
    const GsResult gs = RenderPostScript(ps, kDpi);
    if (!gs.Clean()) return ::testing::AssertionFailure() << file << ": " << gs.Log;
    page = gs.Page.DarkPicture();
    return ::testing::AssertionSuccess();
  }

  /// gerbv's picture of the board. (gerbv reads a macro modifier "-$4" as "$4", where
  /// the format's arithmetic negates it: the set writes "0-$4".)
  ::testing::AssertionResult Gerbv(const std::string& file, Bitmap& picture) const {
    const std::string path = work.File(file);
    GerbvResult gerbv = RenderGerber(path, kDpi);
    gerbv.Log = WithoutAttributeWarnings(gerbv.Log);
    if (!gerbv.Clean()) return ::testing::AssertionFailure() << path << ": " << gerbv.Log;
    picture = std::move(gerbv.Picture);
    return ::testing::AssertionSuccess();
  }
};

/// The options with B laid on A where the two agree best: the two canvases share no
/// origin, and the centres of the dark boxes place B only to the nearest pixel, so the
/// places within a pixel of it are tried too (gerbv puts flashes on whole pixels, the
/// page has coordinates of 1/2000 inch, 0.6 pixel here).
PictureCompareOptions Registered(const Bitmap& a, const Bitmap& b, PictureCompareOptions options) {
  const PictureComparison centred = ComparePictures(a, b, options);
  if (!centred.Problem.empty()) return options;
  PictureCompareOptions best = options;
  long fewest = -1;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      PictureCompareOptions tried = options;
      tried.Offset = PixelOffset{centred.Shift.X + dx, centred.Shift.Y + dy};
      const PictureComparison c = ComparePictures(a, b, tried);
      if (fewest < 0 || c.StrayA + c.StrayB < fewest) {
        fewest = c.StrayA + c.StrayB;
        best = tried;
      }
    }
  return best;
}

/// The picture turned over about a vertical axis, as the mirrored page shows the film.
Bitmap MirroredLeftToRight(const Bitmap& picture) {
  Bitmap mirrored = Bitmap::Light(picture.Width, picture.Height, picture.Dpi);
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) mirrored.Set(picture.Width - 1 - x, y, picture.DarkAt(x, y));
  return mirrored;
}

struct SetBoard {
  const char* file;
  const char* holds;
};

// Every board of tests/extended/make-boards; a new board there needs its row here.
const SetBoard kSet[] = {
    {"copper-top-mm.gbr",
     "mm, leading zeros omitted: a zone with clear cut-outs and a clear track, thermals, "
     "rounded-rectangle outline macros, C/R/O pads, tracks and an arc"},
    {"panel-inch.gbr",
     "inch, trailing zeros omitted: a board stepped 2 x 2 with a zone, centre-line "
     "rounded rectangles, an obround, a polygon with a hole, a thermal and a circle with a hole"},
    {"clear-mm.gbr",
     "mm, trailing zeros omitted: a plane with clear regions (one with an arc), a clear "
     "track and a dark island and pads drawn inside the windows"},
};

TEST_F(ExtendedPictures, TheSetIsTheTable) {
  std::vector<std::string> files;
  for (const auto& entry :
       fs::directory_iterator(fs::path(KOVRAN_SOURCE_DIR) / "tests" / "extended" / "boards"))
    files.push_back(entry.path().filename().string());
  std::vector<std::string> rows;
  for (const SetBoard& board : kSet) rows.push_back(board.file);
  std::sort(files.begin(), files.end());
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(files, rows);
}

TEST_F(ExtendedPictures, EachPageMatchesGerbvEdgeForEdge) {
  for (const SetBoard& board : kSet) {
    SCOPED_TRACE(std::string(board.file) + " (" + board.holds + ")");
    Board(board.file);
    Bitmap page;
    Bitmap gerbv;
    ASSERT_TRUE(Page(board.file, {"/KP"}, page));
    ASSERT_TRUE(Gerbv(board.file, gerbv));
    const PictureCompareOptions options = {
        .NameA = "Ghostscript",
        .NameB = "gerbv",
        .DiffPng = ::testing::TempDir() + "kovran-diff-" + board.file + ".png"};
    EXPECT_TRUE(EdgesWithin(page, gerbv, Registered(page, gerbv, options)));
  }
}

// Thermals as CAD programs also write them: turned by 45 degrees, and in a macro after a
// disc, which they leave whole (a thermal exposes its ring's quarters, it clears nothing).
TEST_F(ExtendedPictures, ThermalsTurnedAndOverADiscMatchGerbv) {
  work.Write("thermals.gbr",
             "%FSLAX46Y46*%\n%MOMM*%\n%AMPADTH*\n1,1,3,0,0*\n7,0,0,2.4,1.8,0.4,45*%\n"
             "%AMTH45*\n7,0,0,2.4,1.8,0.4,45*%\n%ADD10PADTH*%\n%ADD11TH45*%\n"
             "D10*\nX0Y0D03*\nD11*\nX5000000Y0D03*\nX5000000Y5000000D03*\nM02*\n");
  Bitmap page;
  Bitmap gerbv;
  ASSERT_TRUE(Page("thermals.gbr", {"/KP"}, page));
  ASSERT_TRUE(Gerbv("thermals.gbr", gerbv));
  EXPECT_TRUE(EdgesWithin(page, gerbv, Registered(page, gerbv, {.NameA = "Ghostscript", .NameB = "gerbv"})));
}

// What the set does not write: incremental coordinates in inch with leading zeros left
// out, single-quadrant arcs, a pad with a hole over a rectangle, a region after them.
TEST_F(ExtendedPictures, IncrementalCoordinatesAndSingleQuadrantArcsMatchGerbv) {
  work.Write("incremental.gbr",
             "%FSLIX24Y24*%\n%MOIN*%\n%ADD10C,0.010*%\n%ADD11R,0.060X0.040*%\n%ADD12C,0.050X0.020*%\n"
             "D10*\nX1000Y1000D02*\nX5000Y0D01*\nX0Y3000D01*\n"
             "G74*\nG03X-2000Y2000I2000J0D01*\nG01*\nX-3000Y0D01*\n"
             "D11*\nX0Y-2000D03*\nX2000Y0D03*\nD12*\nX500Y0D03*\n"
             "G75*\nD10*\nX5000Y0D02*\nG02X0Y2000I0J1000D01*\nG01*\n"
             "G36*\nX-500Y-4000D02*\nX1000Y0D01*\nX0Y1000D01*\nX-1000Y0D01*\nX0Y-1000D01*\nG37*\nM02*\n");
  Bitmap page;
  Bitmap gerbv;
  ASSERT_TRUE(Page("incremental.gbr", {"/KP"}, page));
  ASSERT_TRUE(Gerbv("incremental.gbr", gerbv));
  EXPECT_TRUE(EdgesWithin(page, gerbv, Registered(page, gerbv, {.NameA = "Ghostscript", .NameB = "gerbv"})));
}

// The inverse page: the artwork light in a dark box around the board; what is light on
// it is what gerbv draws.
TEST_F(ExtendedPictures, TheInversePageShowsTheArtworkInTheLight) {
  Board("copper-top-mm.gbr");
  Bitmap page;
  Bitmap gerbv;
  ASSERT_TRUE(Page("copper-top-mm.gbr", {"/KP", "/I+", "/S-"}, page));
  ASSERT_TRUE(Gerbv("copper-top-mm.gbr", gerbv));
  EXPECT_TRUE(EdgesWithin(
      page, gerbv,
      Registered(page, gerbv, {.InverseA = true, .NameA = "Ghostscript inverse", .NameB = "gerbv"})));
}

TEST_F(ExtendedPictures, TheMirroredPageIsGerbvsPictureTurnedOver) {
  Board("clear-mm.gbr");
  Bitmap page;
  Bitmap gerbv;
  ASSERT_TRUE(Page("clear-mm.gbr", {"/KP", "/I-", "/S+"}, page));
  ASSERT_TRUE(Gerbv("clear-mm.gbr", gerbv));
  EXPECT_TRUE(
      EdgesWithin(page, MirroredLeftToRight(gerbv), {.NameA = "Ghostscript mirrored", .NameB = "gerbv"}));
  // Not a picture that reads the same either way round.
  EXPECT_FALSE(ComparePictures(page, gerbv).Passed());
}

}  // namespace
}  // namespace kovran::test
