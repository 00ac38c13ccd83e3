// The real program converting to DXF in batch mode (/KG): every matching file becomes
// its DXF drawing beside it, which ezdxf loads and audits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "apertures/aperture.h"
#include "program_copy.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "support/ezdxf_check.h"
#include "support/file_text.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

/// The program's copy with the default settings (output PostScript: /KG must choose
/// DXF), the shipped layer map template beside it as the build installs it, and a
/// D-code table; the boards in the working directory.
class DxfBatchTest : public ProgramCopyTest {
 protected:
  DxfBatchTest() {
    fs::copy_file(fs::path(KOVRAN_BINARY).parent_path() / "KOVRAN.DXP", install.File("KOVRAN.DXP"));
    install.Write("KOVRAN.COD", ApertureTableBytes({Aperture(10, 0.254, ApertureShape::Round),
                                                    Aperture(11, 1.6, ApertureShape::Square),
                                                    Aperture(12, 2.0, ApertureShape::Rectangle, 1.0),
                                                    Aperture(13, 2.0, ApertureShape::Thermal)}));
  }
};

// Gerber units of 0.0254 mm.
const std::vector<std::string> kBoardA = {"D10", "X0Y0D02",     "X1000Y0D01",  "X1000Y1000D01",
                                          "D11", "X500Y500D03", "X600Y500D03", "M02"};
const std::vector<std::string> kBoardB = {
    "D12", "X0Y0D03", "D13", "X1000Y0D03", "D10", "G75", "X0Y500D02", "G03X0Y500I250J0D01", "M02"};

TEST_F(DxfBatchTest, EveryMatchingFileBecomesItsDrawing) {
  fs::create_directory(work.File("boards"));
  work.Write("boards/A.GRB", GerberText(kBoardA));
  work.Write("boards/B.GRB", GerberText(kBoardB));
  const SubprocessResult result = Run({"/KG", "boards/*.GRB"});
  ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
  EXPECT_EQ(result.Stdout, "");

  const DxfReport a = CheckDxf(work.File("boards/A.DXF"));
  ASSERT_TRUE(AuditClean(a)) << a.Json;
  EXPECT_EQ(a.Layers, (std::vector<std::string>{"0", "UNTEN", "AUGEN"}));
  EXPECT_EQ(a.Entities, (std::map<std::string, int>{{"INSERT", 2}, {"POLYLINE", 1}}));
  ASSERT_EQ(a.Inserts.size(), 2u);
  EXPECT_EQ(a.Inserts[0].Name, "QUADRAT");
  EXPECT_DOUBLE_EQ(a.Inserts[0].XScale, 1.6);
  // The pads 2.54 mm apart lie on the grid from the offset 2.54 mm.
  EXPECT_NEAR(a.Inserts[0].X / 2.54, std::round(a.Inserts[0].X / 2.54), 1e-6);
  EXPECT_NEAR(a.Inserts[0].Y / 2.54, std::round(a.Inserts[0].Y / 2.54), 1e-6);
  EXPECT_NEAR(a.Inserts[1].X - a.Inserts[0].X, 2.54, 1e-9);
  ASSERT_EQ(a.Polylines.size(), 1u);
  EXPECT_EQ(a.Polylines[0].Layer, "UNTEN");
  EXPECT_EQ(a.Polylines[0].Vertices, 3 + 4);  // three points and the two tapered round ends

  const DxfReport b = CheckDxf(work.File("boards/B.DXF"));
  ASSERT_TRUE(AuditClean(b)) << b.Json;
  EXPECT_EQ(b.Blocks.count("THERMAL"), 1u);
  EXPECT_EQ(b.Blocks.count("RECT"), 0u);
  EXPECT_EQ(b.Entities, (std::map<std::string, int>{{"INSERT", 1}, {"POLYLINE", 2}}));
  EXPECT_FALSE(fs::exists(work.File("A.DXF")));
}

// A configuration file as the DOS program wrote it, the pad layer "Lötaugen" in code
// page 437: the drawing names the layer LÖTAUGEN in Windows-1252 (Ö is D6), and the
// batch run leaves the file as it was.
TEST_F(DxfBatchTest, CodePageLayerNameBecomesItsWindowsLetters) {
  std::string config = SettingsBytes(TSettings{});
  const std::string padLayer = "\x08L\x94taugen";  // offset 174: DxfPadLayer
  config.replace(174, padLayer.size(), padLayer);
  install.Write("KOVRAN.CFG", config);
  work.Write("A.GRB",
             GerberText({"D12", "X0Y0D03", "D11", "X100Y0D03", "D10", "X0Y0D02", "X100Y100D01", "M02"}));
  const SubprocessResult result = Run({"/KG", "A.GRB"});
  ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;

  const std::string dxf = ReadFile(work.File("A.DXF"));
  const std::string layer = "L\xD6TAUGEN";
  EXPECT_NE(dxf.find("  0\r\nLAYER\r\n  2\r\n" + layer + "\r\n"), std::string::npos);
  EXPECT_NE(dxf.find("  8\r\n" + layer + "\r\n"), std::string::npos);  // the rectangle drawn in place
  EXPECT_EQ(dxf.find("L_TAUGEN"), std::string::npos);
  EXPECT_EQ(dxf.find("\xC3"), std::string::npos);  // no UTF-8 byte anywhere

  const DxfReport report = CheckDxf(work.File("A.DXF"));
  ASSERT_TRUE(AuditClean(report)) << report.Json;
  EXPECT_EQ(report.Layers, (std::vector<std::string>{"0", "UNTEN", "LÖTAUGEN"}));
  EXPECT_EQ(report.EntityLayers.count("LÖTAUGEN"), 1u) << report.Json;
  EXPECT_EQ(install.Read("KOVRAN.CFG"), config);
}

TEST_F(DxfBatchTest, MissingTemplateIsReportedAndTheRunGoesOn) {
  fs::remove(install.File("KOVRAN.DXP"));
  work.Write("A.GRB", GerberText(kBoardA));
  work.Write("B.GRB", GerberText(kBoardB));
  const SubprocessResult result = Run({"/KG", "*.GRB"});
  EXPECT_EQ(result.ExitCode, 4) << result.Stderr;
  EXPECT_EQ(result.Stdout, "\nFehler :\nKonversion abgebrochen\n");
  const std::string message = "Datei " + install.File("KOVRAN.DXP") + " nicht gefunden !";
  std::size_t reports = 0;
  for (std::size_t at = 0; (at = result.Stderr.find(message, at)) != std::string::npos; at += message.size())
    ++reports;
  EXPECT_EQ(reports, 2u) << result.Stderr;
  EXPECT_NE(result.Stderr.find("Konversion abgebrochen !"), std::string::npos) << result.Stderr;
  EXPECT_FALSE(fs::exists(work.File("A.DXF")));
  EXPECT_FALSE(fs::exists(work.File("B.DXF")));
}

TEST_F(DxfBatchTest, FullDiskEndsTheConversionAsAborted) {
  work.Write("A.GRB", GerberText(kBoardA));
  fs::create_symlink("/dev/full", work.File("A.DXF"));
  const SubprocessResult result = Run({"/KG", "A.GRB"});
  EXPECT_EQ(result.ExitCode, 4) << result.Stderr;
  EXPECT_EQ(result.Stdout, "\nFehler :\nKonversion abgebrochen\n");
  const std::string message = "Schreibfehler in Datei A.DXF  !";  // the name as the batch loop built it
  EXPECT_NE(result.Stderr.find(message), std::string::npos) << result.Stderr;
  EXPECT_EQ(result.Stderr.find(message), result.Stderr.rfind(message)) << result.Stderr;
  EXPECT_NE(result.Stderr.find("Konversion abgebrochen !"), std::string::npos) << result.Stderr;
  EXPECT_EQ(result.Stderr.find("Konversion beendet."), std::string::npos) << result.Stderr;
}

}  // namespace
}  // namespace kovran::test
