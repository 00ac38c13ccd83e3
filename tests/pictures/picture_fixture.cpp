/*
 * Sets up a program directory with the example board, runs the converters on it and loads what
 * they wrote as bitmaps. The two halves meet only in files: a conversion leaves BOARD.PS, .PNG,
 * .SVG or .PDF in dir_, and the reader of that name must run after it. The converters work from
 * the global Settings, so a test changes those between SetUp and the conversion.
 */
#include "picture_fixture.h"

#include <cstdlib>

#include "platform/os/dos_files.h"
#include "settings/settings.h"
#include "support/file_text.h"
#include "support/ghostscript.h"
#include "writers/ps_converter.h"

namespace kovran::test {

namespace {

std::string Source(std::string_view name) { return std::string(KOVRAN_SOURCE_DIR) + "/" + std::string(name); }

/// A PNG a command line made from the directory's file; empty (failed) when it made none.
Bitmap Rendered(const TempDir& dir, const std::string& command, const std::string& png, double dpi) {
  // The command runs inside the directory, so it can use bare file names, and its output is kept
  // for the failure message. EXPECT, because a fatal assertion cannot stand in a function that
  // returns a value.
  EXPECT_EQ(std::system(("cd '" + dir.Path() + "' && " + command + " >render.log 2>&1").c_str()), 0)
      << command << "\n"
      << dir.Read("render.log");
  const PngLoad loaded = LoadPng(dir.File(png), dpi);
  EXPECT_TRUE(loaded.Ok()) << loaded.Error;
  return loaded.Picture;
}

}  // namespace

void PictureTest::SetUp() {
  ResetSettingsAndGlobals();
  BatchMode = true;
  SetProgramDir(dir_.Path());
  dir_.Write("KOVRAN.PSP", ReadFile(Source("data/KOVRAN.PSP")));
  dir_.Write("BOARD.GRB", ReadFile(Source("examples/BOARD.GRB")));
  dir_.Write("BOARD.TOO", ReadFile(Source("examples/BOARD.TOO")));
  const std::string config = ReadFile(Source("examples/EXAMPLE.CFG"));
  // The copy below fills a record of fixed size: a longer file would run past its end. Failing
  // here also keeps the test body from running.
  ASSERT_EQ(config.size(), TSettings::kRecordSize) << "examples/EXAMPLE.CFG";
  TSettings::Record record;
  std::copy(config.begin(), config.end(), record.begin());
  Settings = TSettings::Decode(record);
}

void PictureTest::TearDown() {
  // The globals outlive the fixture, while dir_ goes with it, so the program directory must not
  // keep naming it.
  SetProgramDir("");
  ResetSettingsAndGlobals();
}

bool PictureTest::ConvertPage() {
  TPsConverter ps(" Konvertiere Gerber-Daten ", dir_.File("BOARD.GRB"), PsOutput::Page());
  ps.Convert();
  return !ps.Aborted();
}

std::unique_ptr<TPictureConverter> PictureTest::ConvertPicture(PictureFormat format,
                                                               std::string_view gerber) {
  auto picture = std::make_unique<TPictureConverter>(" Konvertiere Gerber-Daten ", dir_.File(gerber), format);
  picture->Convert();
  return picture;
}

GsResult PictureTest::GhostscriptPage(int dpi) const {
  GsResult gs = RenderPostScript(dir_.File("BOARD.PS"), dpi);
  EXPECT_TRUE(gs.Clean()) << gs.Log;
  return gs;
}

Bitmap PictureTest::PngPicture(double dpi) const {
  const PngLoad loaded = LoadPng(dir_.File("BOARD.PNG"), dpi);
  EXPECT_TRUE(loaded.Ok()) << loaded.Error;
  return loaded.Picture;
}

Bitmap PictureTest::SvgPicture(int dpi) const {
  const std::string d = std::to_string(dpi);
  return Rendered(dir_, "rsvg-convert -d " + d + " -p " + d + " -b white -o svg.png BOARD.SVG", "svg.png",
                  dpi);
}

Bitmap PictureTest::PdfPicture(int dpi) const {
  // With -singlefile the name gets no page number, hence pdf.png.
  return Rendered(dir_, "pdftoppm -r " + std::to_string(dpi) + " -gray -png -singlefile BOARD.PDF pdf",
                  "pdf.png", dpi);
}

}  // namespace kovran::test
