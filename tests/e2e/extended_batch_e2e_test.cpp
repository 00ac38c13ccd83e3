// The real program converting extended Gerber (RS-274-X) files in batch mode to each
// output: no D-code table and no TOOL file needed, the file's own apertures and units,
// and outputs that Ghostscript, ezdxf and the BLD reader take.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_copy.h"
#include "support/bld_reader.h"
#include "support/ezdxf_check.h"
#include "support/ghostscript.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

/// The program's copy with its data files and the default settings; no D-code table.
class ExtendedBatchTest : public ProgramCopyTest {
 protected:
  ExtendedBatchTest() {
    for (const char* data : {"KOVRAN.PSP", "KOVRAN.DXP"})
      fs::copy_file(fs::path(KOVRAN_BINARY).parent_path() / data, install.File(data));
  }
};

// Inch, trailing zeros left out: round pads of 2.54 mm at (0, 0) and (25.4, 0), a
// 5.08 × 2.54 mm rectangle at (12.7, 12.7) and a track of 0.254 mm between the pads.
const std::string kPads =
    "%TF.FileFunction,Copper,L1,Top*%\n%FSTAX24Y24*%\n%MOIN*%\n%ADD10C,0.1*%\n%ADD11R,0.2X0.1*%\n"
    "%ADD12C,0.01*%\nD10*\nX0Y0D03*\nX01Y0D03*\nD11*\nX005Y005D03*\nD12*\nX0Y0D02*\nX01Y0D01*\nM02*\n";

TEST_F(ExtendedBatchTest, PostScriptPageHoldsTheFilesApertures) {
  // A TOOL format in the settings asks for no TOOL file here.
  work.Write("PADS.GBR", kPads);
  const SubprocessResult result = Run({"/KP", "/O5", "/I-", "/S-", "PADS.GBR"});
  ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
  EXPECT_EQ(result.Stderr.find("Fehler"), std::string::npos) << result.Stderr;
  const GsResult gs = RenderPostScript(work.File("PADS.PS"), 300);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  // The output window includes the apertures: 27.94 × 15.24 mm of artwork.
  const MmBox box = gs.Page.DarkBox();
  EXPECT_NEAR(box.Width(), 27.94, 0.3);
  EXPECT_NEAR(box.Height(), 15.24, 0.3);
  // The pads' centres and the rectangle's lie where the file puts them.
  EXPECT_TRUE(gs.Page.DarkAt(box.X0 + 1.27, box.Y0 + 1.27));
  EXPECT_TRUE(gs.Page.DarkAt(box.X0 + 26.67, box.Y0 + 1.27));
  EXPECT_TRUE(gs.Page.DarkAt(box.X0 + 13.97 + 2.3, box.Y0 + 13.97));
  EXPECT_FALSE(gs.Page.DarkAt(box.X0 + 13.97 + 2.8, box.Y0 + 13.97));
  EXPECT_FALSE(gs.Page.DarkAt(box.X0 + 6, box.Y0 + 6));
}

TEST_F(ExtendedBatchTest, DxfDrawingInsertsTheFilesPadsAndDrawsItsTrack) {
  work.Write("PADS.GBR", kPads);
  const SubprocessResult result = Run({"/KG", "PADS.GBR"});
  ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
  const DxfReport dxf = CheckDxf(work.File("PADS.DXF"));
  ASSERT_TRUE(AuditClean(dxf)) << dxf.Json;
  ASSERT_EQ(dxf.Inserts.size(), 2u) << dxf.Json;
  EXPECT_NEAR(dxf.Inserts[1].X - dxf.Inserts[0].X, 25.4, 1e-6);
  EXPECT_DOUBLE_EQ(dxf.Inserts[0].XScale, 2.54);
  // The rectangle drawn in place on the pad layer, the track on the trace layer.
  ASSERT_EQ(dxf.Polylines.size(), 2u) << dxf.Json;
  EXPECT_EQ(dxf.Polylines[0].Layer, "AUGEN");
  EXPECT_EQ(dxf.Polylines[1].Layer, "UNTEN");
}

// A move with the exposure off ends a track: two tracks, not one joined across the gap.
TEST_F(ExtendedBatchTest, DxfTracksEndAtEveryMove) {
  work.Write("TRACKS.GBR",
             "%FSLAX24Y24*%%MOMM*%%ADD10C,0.25*%D10*X0Y0D02*X100000Y0D01*X200000Y0D02*X300000Y0D01*"
             "X300000Y100000D01*X0Y100000D03*X0Y200000D01*M02*");
  const SubprocessResult result = Run({"/KG", "TRACKS.GBR"});
  ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
  const DxfReport dxf = CheckDxf(work.File("TRACKS.DXF"));
  ASSERT_TRUE(AuditClean(dxf)) << dxf.Json;
  EXPECT_EQ(dxf.EntityLayers.at("UNTEN"), 3) << dxf.Json;
}

TEST_F(ExtendedBatchTest, BldFileHoldsTheFilesPadsAndTrack) {
  work.Write("PADS.GBR", kPads);
  const SubprocessResult result = Run({"/KD", "PADS.GBR"});
  ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
  const BldFile bld = ReadBldFile(work.File("PADS.BLD"));
  EXPECT_EQ(bld.Problem, "");
  EXPECT_GE(bld.Items.size(), 4u) << DumpItems(bld);
}

// The boards of tests/extended: copper zones, macro pads, thermals, clear polarity, step
// and repeat, both units and both zero omissions, to every output.
TEST_F(ExtendedBatchTest, TheCadStyleBoardsConvertToEveryOutput) {
  const fs::path boards = fs::path(KOVRAN_SOURCE_DIR) / "tests" / "extended" / "boards";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(boards)) {
    fs::copy_file(entry.path(), work.File(entry.path().filename().string()));
    names.push_back(entry.path().stem().string());
  }
  ASSERT_EQ(names.size(), 3u);
  for (const char* kind : {"/KP", "/KG", "/KD"}) {
    const SubprocessResult result = Run({kind, "*.gbr"});
    ASSERT_EQ(result.ExitCode, 0) << kind << result.Stdout << result.Stderr;
  }
  for (const std::string& name : names) {
    const GsResult gs = RenderPostScript(work.File(name + ".PS"), 100);
    EXPECT_TRUE(gs.Clean()) << name << gs.Log;
    EXPECT_GT(gs.Page.DarkPixels(), 0) << name;
    const DxfReport dxf = CheckDxf(work.File(name + ".DXF"));
    EXPECT_TRUE(AuditClean(dxf)) << name << dxf.Json;
    EXPECT_EQ(ReadBldFile(work.File(name + ".BLD")).Problem, "") << name;
  }
}

}  // namespace
}  // namespace kovran::test
