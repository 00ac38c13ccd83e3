// The shipped example converted by the README's commands gives, byte for byte, the
// outputs checked in beside it (scripts/regen-golden rewrites them after a deliberate
// change, so that every change of an output shows in review).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "program_copy.h"
#include "support/file_text.h"
#include "support/golden_outputs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

// The program beside its shipped data, as a build directory holds it.
void CopyBuiltProgram(const TempDir& install) {
  const fs::path built = fs::path(KOVRAN_BINARY).parent_path();
  fs::copy_file(KOVRAN_BINARY, install.File("kovran"));
  for (const char* data : {"KOVRAN.PSP", "KOVRAN.DXP"}) fs::copy_file(built / data, install.File(data));
}

TEST(GoldenExample, EveryOutputEqualsItsCheckedInCopy) {
  TempDir install, work;
  CopyBuiltProgram(install);
  CopyShippedExample(work);
  for (const GoldenOutput& output : GoldenOutputs()) {
    SCOPED_TRACE(output.File);
    SubprocessRun run;
    run.Program = install.File("kovran");
    run.Args = {"/C=examples/EXAMPLE.CFG"};
    if (!output.Switch.empty()) run.Args.push_back(output.Switch);
    run.Args.push_back("examples/*.GRB");
    run.WorkDir = work.Path();
    const SubprocessResult result = RunSubprocess(run);
    ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
    const std::string golden = ReadFile(GoldenFile(output.File));
    ASSERT_FALSE(golden.empty()) << GoldenFile(output.File) << " is missing";
    const std::optional<std::string> mismatch =
        GoldenMismatch(output.File, ReadFile(work.File("examples/" + output.File)), golden);
    EXPECT_FALSE(mismatch) << *mismatch
                           << "\n(scripts/regen-golden rewrites the copies after a deliberate change)";
  }
}

// The comparison itself, on the checked-in copies changed in one place each: only the
// conversion time of a BLD file may differ.
TEST(GoldenExample, TheComparisonSeesEveryOtherChange) {
  enum Change { kNone, kFlipBit, kCutLastByte };
  struct Row {
    const char* name;
    std::string file;
    Change change;
    std::ptrdiff_t at;  // the byte whose lowest bit is flipped; negative: from the end
    bool mismatches;
  };
  const std::vector<Row> rows = {
      {"unchanged PostScript", "BOARD.PS", kNone, 0, false},
      {"PostScript, first byte", "BOARD.PS", kFlipBit, 0, true},
      {"PostScript, within the drawing", "BOARD.PS", kFlipBit, 2000, true},
      {"PostScript, last byte cut", "BOARD.PS", kCutLastByte, 0, true},
      {"DXF, last byte", "BOARD.DXF", kFlipBit, -1, true},
      {"BLD, an element", "BOARD.BLD", kFlipBit, 5 * 37 + 3, true},
      {"BLD, the header before the dates", "BOARD.BLD", kFlipBit, 4 * 37 + 14, true},
      {"BLD, first date", "BOARD.BLD", kFlipBit, 4 * 37 + 15, false},
      {"BLD, second date's minute", "BOARD.BLD", kFlipBit, 4 * 37 + 34, false},
      {"BLD, after the dates", "BOARD.BLD", kFlipBit, 4 * 37 + 35, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string golden = ReadFile(GoldenFile(row.file));
    ASSERT_GT(golden.size(), 2000u);
    std::string changed = golden;
    if (row.change == kCutLastByte) changed.pop_back();
    if (row.change == kFlipBit) {
      const std::size_t at = static_cast<std::size_t>(
          row.at < 0 ? static_cast<std::ptrdiff_t>(changed.size()) + row.at : row.at);
      changed[at] = static_cast<char>(changed[at] ^ 0x01);
    }
    EXPECT_EQ(GoldenMismatch(row.file, changed, golden).has_value(), row.mismatches);
  }
}

}  // namespace
}  // namespace kovran::test
