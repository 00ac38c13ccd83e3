// The extended boards of tests/extended converted to PostScript by the real program and
// rendered by Ghostscript, against gerbv's rendering of the same files: edges within two
// pixels at 1200 dpi.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "program_copy.h"
#include "support/gerbv.h"
#include "support/ghostscript.h"
#include "support/picture_compare.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

constexpr int kDpi = 1200;

// This gerbv does not know the attribute blocks (%TF, %TA, %TO, %TD) and says so; they
// carry nothing to draw. Every other line it prints is a finding.
std::string FindingsOf(const std::string& log) {
  std::istringstream lines(log);
  std::string findings;
  for (std::string line; std::getline(lines, line);) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (line.find("Unknown RS-274X extension found %T") != std::string::npos) continue;
    findings += line + "\n";
  }
  return findings;
}

class ExtendedPictures : public ProgramCopyTest, public ::testing::WithParamInterface<std::string> {
 protected:
  ExtendedPictures() {
    fs::copy_file(fs::path(KOVRAN_BINARY).parent_path() / "KOVRAN.PSP", install.File("KOVRAN.PSP"));
  }
};

TEST_P(ExtendedPictures, GhostscriptOfTheProgramsPageMatchesGerbv) {
  const std::string name = GetParam();
  const fs::path board = fs::path(KOVRAN_SOURCE_DIR) / "tests" / "extended" / "boards" / (name + ".gbr");
  fs::copy_file(board, work.File(name + ".gbr"));
  // Positive and not mirrored: the page shows the film as the file describes it.
  const SubprocessResult run = Run({"/KP", "/I-", "/S-", name + ".gbr"});
  ASSERT_EQ(run.ExitCode, 0) << run.Stdout << run.Stderr;

  const GsResult gs = RenderPostScript(work.File(name + ".PS"), kDpi);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  const GerbvResult gerbv = RenderGerber(board.string(), kDpi);
  ASSERT_EQ(gerbv.ExitCode, 0) << gerbv.Log;
  ASSERT_EQ(FindingsOf(gerbv.Log), "");
  EXPECT_TRUE(EdgesWithin(gs.Page.DarkPicture(), gerbv.Picture, {.NameA = "Ghostscript", .NameB = "gerbv"}));
}

INSTANTIATE_TEST_SUITE_P(Boards, ExtendedPictures,
                         ::testing::Values("copper-top-mm", "panel-inch", "clear-mm"),
                         [](const ::testing::TestParamInfo<std::string>& board) {
                           std::string test = board.param;
                           for (char& c : test)
                             if (c == '-') c = '_';
                           return test;
                         });

}  // namespace
}  // namespace kovran::test
