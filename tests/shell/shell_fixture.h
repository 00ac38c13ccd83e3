// A test whose program directory is a fresh temporary directory, with every setting
// and shell global at its initial value before and after.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/dos_files.h"
#include "settings/settings.h"
#include "support/conversion_input.h"
#include "support/temp_dir.h"

namespace kovran::test {

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    ResetSettingsAndGlobals();
    SetProgramDir(programDir.Path());
  }
  ~ShellTest() override {
    SetProgramDir("");
    ResetSettingsAndGlobals();
  }

  static std::string Bytes(const TSettings& settings) { return SettingsBytes(settings); }

  TempDir programDir;
};

}  // namespace kovran::test
