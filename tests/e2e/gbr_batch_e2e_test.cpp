// The real program writing extended Gerber in batch mode (/AX): every matching file
// becomes NAME.GBR beside it, with the apertures of a TOOL file or of /T, and gerbv
// reads each without a word; the stored settings stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "apertures/aperture.h"
#include "program_copy.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "support/file_text.h"
#include "support/gerbv.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

// Each test puts boards into the working directory, starts the program with Run and judges it by
// exit code, captured output and the files left behind. The constructor writes the aperture table
// before a run starts, so D10, D11 and D13 are defined for the boards that use them. ReadBack
// joins two checks of a written file: it renders the file, then hands back its lines for exact
// comparison. Its expectations do not stop the test, so callers make sure there are lines before
// they take the first or last one.
class GbrBatchTest : public ProgramCopyTest {
 protected:
  GbrBatchTest() {
    install.Write("KOVRAN.COD", ApertureTableBytes({Aperture(10, 0.254, ApertureShape::Round),
                                                    Aperture(11, 1.6, ApertureShape::Square),
                                                    Aperture(13, 2.0, ApertureShape::Thermal)}));
  }

  /// The file's lines; gerbv reads it without a word and draws something.
  std::vector<std::string> ReadBack(const std::string& name) const {
    const GerbvResult gerbv = RenderGerber(work.File(name), 300);
    EXPECT_TRUE(gerbv.Clean()) << name << ": " << gerbv.Log;
    // A file without drawing statements could also be read without complaint, so a clean log alone
    // would not prove that the board arrived.
    EXPECT_GT(gerbv.Picture.DarkPixels(), 0) << name;
    return CrLfLines(ReadFile(work.File(name)));
  }
};

const std::vector<std::string> kBoardA = {"D10", "X0Y0D02", "X1000Y0D01", "D11", "X500Y500D03", "M02"};
// The arc starts and ends at X0Y500 with its centre 250 to the right, at X250Y500. Under G75 equal
// end points mean a full circle of radius 250; in single-quadrant mode the same statement would
// have no length.
const std::vector<std::string> kBoardB = {"D13",       "X1000Y0D03",         "D10", "G75",
                                          "X0Y500D02", "G03X0Y500I250J0D01", "M02"};

TEST_F(GbrBatchTest, EveryMatchingFileBecomesItsGerberFileAndTheSettingsStay) {
  // Taken before the run, so that the comparison at the end covers the whole content of the file.
  const std::string config = install.Read("KOVRAN.CFG");
  work.Write("A.GRB", GerberText(kBoardA));
  work.Write("B.GRB", GerberText(kBoardB));
  // /KG beside it changes nothing: /AX chooses the output of this run.
  const SubprocessResult result = Run({"/KG", "/AX", "*.GRB"});
  ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
  EXPECT_EQ(result.Stdout, "");
  for (const char* name : {"A.GBR", "B.GBR"}) {
    const std::vector<std::string> lines = ReadBack(name);
    ASSERT_FALSE(lines.empty()) << name;
    EXPECT_EQ(lines.back(), "M02*") << name;
  }
  EXPECT_FALSE(fs::exists(work.File("A.DXF")));
  EXPECT_FALSE(fs::exists(work.File("A.PS")));
  EXPECT_EQ(install.Read("KOVRAN.CFG"), config);
}

TEST_F(GbrBatchTest, TheApertureSourceIsTheToolFileOfTheBoardOrOfT) {
  work.Write("A.GRB", GerberText({"D10", "X0Y0D03", "X100Y0D03", "M02"}));
  work.Write("A.TOO", "0.050,0.050,C,D10\r\n");
  work.Write("ALL.TOO", "0.020,0.020,C,D10\r\n");
  struct Row {
    std::vector<std::string> args;
    std::string source, aperture;
  };
  // The first row finds A.TOO by the board's name; in the second /T wins although A.TOO is still
  // there. The installed table gives D10 as 0.254, so neither expected aperture can come from it.
  const std::vector<Row> rows = {
      {{"/AX", "/O2", "A.GRB"}, "A.TOO", "%ADD10C,0.05*%"},
      {{"/AX", "/O2", "/T=ALL.TOO", "A.GRB"}, "ALL.TOO", "%ADD10C,0.02*%"},
  };
  for (const Row& row : rows) {
    const SubprocessResult result = Run(row.args);
    ASSERT_EQ(result.ExitCode, 0) << row.source << result.Stderr;
    const std::vector<std::string> lines = ReadBack("A.GBR");
    ASSERT_FALSE(lines.empty());
    // Both rows write A.GBR. Had the second run left the old file in place, this line would still
    // name A.TOO and the check would fail.
    EXPECT_EQ(lines.front(), "G04 Gerber-X von kovran aus A.GRB, Blenden aus " + row.source + "*");
    EXPECT_NE(std::find(lines.begin(), lines.end(), row.aperture), lines.end()) << row.source;
  }
}

TEST_F(GbrBatchTest, AnyOtherValueOfAChangesNothing) {
  work.Write("A.GRB", GerberText(kBoardA));
  // This run ends in PostScript, and the fixture itself installs just the aperture table, so the
  // prolog is added here.
  fs::copy_file(fs::path(KOVRAN_BINARY).parent_path() / "KOVRAN.PSP", install.File("KOVRAN.PSP"));
  const SubprocessResult result = Run({"/AQ", "/A", "A.GRB"});
  ASSERT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_TRUE(fs::exists(work.File("A.PS")));
  EXPECT_FALSE(fs::exists(work.File("A.GBR")));
}

TEST_F(GbrBatchTest, AFullDiskEndsTheConversionAsAborted) {
  work.Write("A.GRB", GerberText(kBoardA));
  // The link can be opened for writing, but writes to /dev/full fail with "no space left", which
  // gives a full disk without filling one.
  fs::create_symlink("/dev/full", work.File("A.GBR"));
  const SubprocessResult result = Run({"/AX", "A.GRB"});
  EXPECT_EQ(result.ExitCode, 4) << result.Stderr;
  EXPECT_EQ(result.Stdout, "\nFehler :\nKonversion abgebrochen\n");
  const std::string message = "Schreibfehler in Datei A.GBR  !";
  EXPECT_NE(result.Stderr.find(message), std::string::npos) << result.Stderr;
  // First and last position are equal only if the message appears once; the check before rules out
  // that both are npos.
  EXPECT_EQ(result.Stderr.find(message), result.Stderr.rfind(message)) << result.Stderr;
  EXPECT_EQ(result.Stderr.find("Konversion beendet."), std::string::npos) << result.Stderr;
}

}  // namespace
}  // namespace kovran::test
