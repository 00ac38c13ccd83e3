// The fixture of the picture writer's tests: the shipped example board with its TOOL
// file and configuration in a temporary program directory with the shipped prolog,
// converted to a PostScript page and to pictures, and those read back as pictures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/picture_converter.h"
#include "support/ghostscript.h"
#include "support/picture.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran::test {

class PictureTest : public ::testing::Test {
 protected:
  /// Batch mode, the settings of examples/EXAMPLE.CFG, BOARD.GRB and BOARD.TOO of the
  /// example in the directory, which is the program's directory with KOVRAN.PSP.
  void SetUp() override;
  void TearDown() override;

  /// BOARD.PS, converted with the settings of the moment; false when it was aborted.
  bool ConvertPage();
  /// BOARD.PNG, .SVG or .PDF; the converter after Convert.
  std::unique_ptr<TPictureConverter> ConvertPicture(PictureFormat format,
                                                    std::string_view gerber = "BOARD.GRB");

  /// BOARD.PS rendered by Ghostscript at `dpi`.
  GsResult GhostscriptPage(int dpi) const;
  /// BOARD.PNG as written, at `dpi`.
  Bitmap PngPicture(double dpi) const;
  /// BOARD.SVG rendered by rsvg-convert on white at `dpi`.
  Bitmap SvgPicture(int dpi) const;
  /// BOARD.PDF rendered by pdftoppm at `dpi`.
  Bitmap PdfPicture(int dpi) const;

  TempDir dir_;
  ScriptedUI ui_;
};

}  // namespace kovran::test
