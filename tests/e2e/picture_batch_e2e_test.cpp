// The real program writing pictures in batch mode: /AN, /AS and /AF write the page as
// NAME.PNG, NAME.SVG or NAME.PDF beside each board in place of the output kind, for the
// run only; any other value of /A leaves the output kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "apertures/aperture.h"
#include "program_copy.h"
#include "support/conversion_input.h"
#include "support/file_text.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

class PictureBatchTest : public ProgramCopyTest {
 protected:
  PictureBatchTest() {
    fs::copy_file(fs::path(KOVRAN_BINARY).parent_path() / "KOVRAN.PSP", install.File("KOVRAN.PSP"));
    install.Write("KOVRAN.COD", ApertureTableBytes({Aperture(10, 0.254, ApertureShape::Round),
                                                    Aperture(11, 1.6, ApertureShape::Square)}));
    work.Write("A.GRB", GerberText({"D10", "X0Y0D02", "X1000Y0D01", "D11", "X500Y500D03", "M02"}));
    work.Write("B.GRB", GerberText({"D11", "X0Y0D03", "X2000Y1000D03", "M02"}));
  }

  /// The outputs in the working directory besides the boards, sorted.
  std::vector<std::string> Outputs() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work.Path())) {
      const std::string name = entry.path().filename().string();
      if (!name.ends_with(".GRB")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(PictureBatchTest, EachPictureSwitchWritesItsFileBesideEveryBoard) {
  struct Row {
    std::vector<std::string> switches;
    std::string ext;
    std::string magic;  // how the file begins
  };
  const std::vector<Row> rows = {
      {{"/AN"}, ".PNG", "\x89PNG\r\n\x1a\n"},
      {{"/as"}, ".SVG", "<?xml"},
      {{"/KG", "/AF"}, ".PDF", "%PDF-"},  // in place of the output kind, wherever it stands
      {{"/AF", "/KD"}, ".PDF", "%PDF-"},
      {{"/AQ"}, ".PS", "%!PS-Adobe-2.0"},  // no output of its own: the output kind's
      {{"/A"}, ".PS", "%!PS-Adobe-2.0"},
  };
  for (const Row& row : rows) {
    std::string label;
    for (const std::string& s : row.switches) label += s + " ";
    SCOPED_TRACE(label);
    for (const std::string& name : Outputs()) fs::remove(work.File(name));
    std::vector<std::string> args = row.switches;
    args.push_back("*.GRB");
    const SubprocessResult result = Run(args);
    ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"A" + row.ext, "B" + row.ext}));
    for (const char* board : {"A", "B"}) {
      EXPECT_TRUE(work.Read(board + row.ext).starts_with(row.magic)) << board;
    }
  }
  // The stored settings are not touched by a batch run's switches.
  EXPECT_EQ(install.Read("KOVRAN.CFG"), SettingsBytes(TSettings{}));
}

TEST_F(PictureBatchTest, ThePictureSwitchesAreInTheUsage) {
  const SubprocessResult result = Run({"--help"});
  ASSERT_EQ(result.ExitCode, 0);
  EXPECT_NE(result.Stdout.find("/AN /AS /AF"), std::string::npos) << result.Stdout;
}

}  // namespace
}  // namespace kovran::test
