// The real program converting an extended Gerber board in batch mode with the settings
// asking for a TOOL file that is not there and without any D-code table: each output is
// written and read by its reader, and no table or other file is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "program_copy.h"
#include "support/bld_reader.h"
#include "support/ezdxf_check.h"
#include "support/ghostscript.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Files(const TempDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path())) names.insert(entry.path().filename().string());
  return names;
}

class ExtendedWithoutTable : public ProgramCopyTest {
 protected:
  ExtendedWithoutTable() {
    for (const char* data : {"KOVRAN.PSP", "KOVRAN.DXP"})
      fs::copy_file(fs::path(KOVRAN_BINARY).parent_path() / data, install.File(data));
  }
};

// TOOL files of version 2.5 from MISSING.TOO: what a word-address board needs.
const std::vector<std::string> kToolSwitches = {"/O5", "/T:MISSING.TOO"};

TEST_F(ExtendedWithoutTable, EachOutputIsWrittenWithoutTheToolFileOrATable) {
  fs::copy_file(fs::path(KOVRAN_SOURCE_DIR) / "tests" / "extended" / "boards" / "copper-top-mm.gbr",
                work.File("COPPER.GBR"));
  const std::set<std::string> installed = Files(install);

  // A word-address board asks for the TOOL file and ends without it.
  work.Write("OLD.GRB", "D10*\r\nX0Y0D03*\r\nM02*\r\n");
  std::vector<std::string> args = kToolSwitches;
  args.push_back("OLD.GRB");
  const SubprocessResult old = Run(args);
  EXPECT_EQ(old.ExitCode, 3) << old.Stdout;
  EXPECT_NE(old.Stdout.find("Fehler beim Lesen der TOOL-Datei"), std::string::npos) << old.Stdout;
  fs::remove(work.File("OLD.GRB"));

  struct Kind {
    const char* sw;
    const char* output;
    const char* leftOut;  // what its window says it could not hold
  };
  for (const Kind& kind :
       {Kind{"/KP", "COPPER.PS", ""}, Kind{"/KG", "COPPER.DXF", "Weggelassen: klare Polarität"},
        Kind{"/KD", "COPPER.BLD", "Weggelassen: Füllungen, klare Polarität"}}) {
    SCOPED_TRACE(kind.sw);
    args = kToolSwitches;
    args.push_back(kind.sw);
    args.push_back("COPPER.GBR");
    const SubprocessResult run = Run(args);
    ASSERT_EQ(run.ExitCode, 0) << run.Stdout << run.Stderr;
    EXPECT_EQ(run.Stdout.find("Fehler"), std::string::npos) << run.Stdout;
    // The progress window's rows, as the program shows them without a terminal.
    EXPECT_EQ(run.Stderr.find("Weggelassen") != std::string::npos, kind.leftOut[0] != 0) << run.Stderr;
    EXPECT_NE(run.Stderr.find(kind.leftOut), std::string::npos) << run.Stderr;
    EXPECT_EQ(Files(work), (std::set<std::string>{"COPPER.GBR", kind.output}));
    EXPECT_EQ(Files(install), installed);
    const std::string output = work.File(kind.output);
    if (kind.sw == std::string("/KP")) {
      const GsResult gs = RenderPostScript(output, 150);
      EXPECT_TRUE(gs.Clean()) << gs.Log;
      EXPECT_GT(gs.Page.DarkPixels(), 0);
    } else if (kind.sw == std::string("/KG")) {
      const DxfReport dxf = CheckDxf(output);
      EXPECT_TRUE(AuditClean(dxf)) << dxf.Json;
    } else {
      EXPECT_EQ(ReadBldFile(output).Problem, "");
    }
    fs::remove(output);
  }
}

}  // namespace
}  // namespace kovran::test
