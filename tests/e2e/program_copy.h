// The set-up of the end-to-end tests: a private copy of the built program with its own
// configuration file, run from a separate working directory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kovran::test {

/// The program copied into `install` with KOVRAN.CFG holding the default settings beside
/// it (output PostScript); `work`, empty, is the working directory of every Run. The
/// tests add the data files their runs need to either directory.
class ProgramCopyTest : public ::testing::Test {
 protected:
  ProgramCopyTest();

  /// Runs the copy with `args` in `work`, collecting its output and exit code.
  SubprocessResult Run(const std::vector<std::string>& args) const;

  TempDir install;
  TempDir work;
};

/// Copies the shipped example (BOARD.GRB, BOARD.TOO, EXAMPLE.CFG) into `dir`/examples.
void CopyShippedExample(const TempDir& dir);

}  // namespace kovran::test
