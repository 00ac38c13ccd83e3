// The real program converting to BLD in batch mode (/KD): every matching file becomes
// its BLD file beside it, decoded back here into elements.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "apertures/aperture.h"
#include "program_copy.h"
#include "settings/settings.h"
#include "support/bld_reader.h"
#include "support/conversion_input.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

/// The program's copy with the default settings (output PostScript: /KD must choose
/// BLD) and a D-code table; the boards in the working directory.
class BldBatchTest : public ProgramCopyTest {
 protected:
  BldBatchTest() {
    const std::vector<TAperture> table = {
        Aperture(10, 0.254, ApertureShape::Round), Aperture(11, 1.0, ApertureShape::Square),
        Aperture(12, 1.6, ApertureShape::Round), Aperture(13, 2.0, ApertureShape::Thermal)};
    install.Write("KOVRAN.COD", ApertureTableBytes(table));
    // The editor's program beside ours: a batch run still leaves no GED.FIL.
    install.Write("GED.EXE", "");
  }
};

// Gerber units of 0.0254 mm: X100 is 2.54 mm.
// The pads lie half a grid in (13.97 and 6.35 mm), so both boards move by 3.81 mm.
const std::vector<std::string> kBoardA = {"D10", "X0Y0D02", "X1000Y0D01", "D12", "X550Y550D03", "M02"};
const std::vector<std::string> kBoardB = {"D11", "X0Y0D02", "X0Y1000D01", "D13", "X250Y250D03", "M02"};

TEST_F(BldBatchTest, EveryMatchingFileBecomesItsBldFile) {
  fs::create_directory(work.File("boards"));
  work.Write("boards/A.GRB", GerberText(kBoardA));
  work.Write("boards/B.GRB", GerberText(kBoardB));
  const SubprocessResult result = Run({"/KD", "boards/*.GRB"});
  ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
  EXPECT_EQ(result.Stdout, "");

  const BldFile a = ReadBldFile(work.File("boards/A.BLD"));
  ASSERT_EQ(a.Problem, "");
  EXPECT_NEAR(a.Header.EditorUnit, 0.0254, 1e-12);
  // The pad lands on 2.54 + 6 · 2.54 mm = 700 units.
  EXPECT_EQ(DumpItems(a),
            "line (150,150) L1 to (1150,150) w=10\n"
            "round (700,700) L3 d=63 hole=0\n");

  const BldFile b = ReadBldFile(work.File("boards/B.BLD"));
  ASSERT_EQ(b.Problem, "");
  // A square aperture's vertical line is the rectangle it covers; a thermal four arcs.
  EXPECT_EQ(DumpItems(b),
            "rect (130,130) L1 39x1039 flag=1\n"
            "arc (400,400) L3 8..82 r=37/37 w=4\n"
            "arc (400,400) L3 98..172 r=37/37 w=4\n"
            "arc (400,400) L3 188..262 r=37/37 w=4\n"
            "arc (400,400) L3 278..352 r=37/37 w=4\n");

  EXPECT_NE(result.Stderr.find("Ausgabe-Dateiformat : BLD-Format (GEDDY-CAD 5.0)"), std::string::npos)
      << result.Stderr;
  EXPECT_FALSE(fs::exists(install.File("GED.FIL")));
  EXPECT_EQ(install.Read("KOVRAN.COD").size(), 4u * TAperture::kRecordSize) << "the batch run saves no table";
}

TEST_F(BldBatchTest, FailedOutputIsReportedAndTheRunGoesOn) {
  work.Write("A.GRB", GerberText(kBoardA));
  work.Write("B.GRB", GerberText(kBoardB));
  ASSERT_EQ(::symlink("/dev/full", work.File("A.BLD").c_str()), 0);
  const SubprocessResult result = Run({"/KD", "*.GRB"});
  EXPECT_EQ(result.ExitCode, 4) << "an aborted conversion is the run's failure";
  EXPECT_EQ(result.Stdout, "\nFehler :\nKonversion abgebrochen\n");
  EXPECT_NE(result.Stderr.find("Schreibfehler in Datei A.BLD  !"), std::string::npos) << result.Stderr;
  EXPECT_NE(result.Stderr.find("Konversion abgebrochen !"), std::string::npos) << result.Stderr;
  EXPECT_NE(result.Stderr.find("Konversion beendet."), std::string::npos) << result.Stderr;
  EXPECT_EQ(ReadBldFile(work.File("B.BLD")).Items.size(), 5u);
}

TEST_F(BldBatchTest, BoardBeyondTheEditorsRangeIsConvertedCoarser) {
  // 400 mm wide at 0.0254 mm per Gerber unit.
  work.Write("WIDE.GRB", GerberText({"D10", "X0Y0D02", "X15748Y0D01", "M02"}));
  const SubprocessResult result = Run({"/KD", "WIDE.GRB"});
  ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_NE(result.Stderr.find("Zeichnung für gewählte Editor-Auflösung zu groß."), std::string::npos)
      << result.Stderr;
  const BldFile wide = ReadBldFile(work.File("WIDE.BLD"));
  ASSERT_EQ(wide.Problem, "");
  EXPECT_NEAR(wide.Header.EditorUnit, 0.0635, 1e-12);
  ASSERT_EQ(wide.Items.size(), 1u);
  EXPECT_EQ(Describe(wide.Items[0]), "line (80,80) L1 to (6379,80) w=4");
}

TEST(BldExample, ShippedBoardBecomesADrawingByTheReadmeCommand) {
  TempDir work;
  CopyShippedExample(work);
  SubprocessRun run;
  run.Program = KOVRAN_BINARY;
  run.Args = {"/C=examples/EXAMPLE.CFG", "/KD", "examples/*.GRB"};
  run.WorkDir = work.Path();
  const SubprocessResult result = RunSubprocess(run);
  ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
  EXPECT_NE(result.Stderr.find("Konversion beendet."), std::string::npos) << result.Stderr;

  const BldFile board = ReadBldFile(work.File("examples/BOARD.BLD"));
  ASSERT_EQ(board.Problem, "");
  std::set<std::string> kinds;
  for (const BldItem& item : board.Items) {
    SCOPED_TRACE(Describe(item));
    kinds.insert(item.Kind);
    EXPECT_TRUE(item.StrayBytes.empty());
    EXPECT_TRUE(item.Layer == 1 || item.Layer == 3);
    // The drawing starts near the 2.54 mm offset and fits the editor's 12000 units.
    EXPECT_GE(item.X, 0);
    EXPECT_LE(item.X, 12000);
    EXPECT_GE(item.Y, 0);
    EXPECT_LE(item.Y, 12000);
  }
  const std::set<std::string> everyKind = {"arc", "line", "oval", "octagon", "rect", "round", "square"};
  EXPECT_EQ(kinds, everyKind) << DumpItems(board);
  EXPECT_FALSE(fs::exists(work.File("examples/BOARD.PS")));
}

}  // namespace
}  // namespace kovran::test
