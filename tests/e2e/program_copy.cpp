/*
 * Gives each end-to-end test its own copy of the built binary with default settings beside it, and
 * runs that copy from the separate work directory.
 */
#include "program_copy.h"

#include <filesystem>

#include "settings/settings.h"
#include "support/conversion_input.h"

namespace kovran::test {

namespace fs = std::filesystem;

ProgramCopyTest::ProgramCopyTest() {
  fs::copy_file(KOVRAN_BINARY, install.File("kovran"));
  install.Write("KOVRAN.CFG", SettingsBytes(TSettings{}));
}

SubprocessResult ProgramCopyTest::Run(const std::vector<std::string>& args) const {
  SubprocessRun run;
  run.Program = install.File("kovran");
  run.Args = args;
  run.WorkDir = work.Path();
  return RunSubprocess(run);
}

void CopyShippedExample(const TempDir& dir) {
  const fs::path examples = fs::path(KOVRAN_SOURCE_DIR) / "examples";
  // Needed first, since copy_file creates no directories; it also throws if a target already
  // exists.
  fs::create_directory(dir.File("examples"));
  for (const char* name : {"BOARD.GRB", "BOARD.TOO", "EXAMPLE.CFG"})
    fs::copy_file(examples / name, dir.File(std::string("examples/") + name));
}

}  // namespace kovran::test
