#include "shell/program.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "panel/panel_model.h"
#include "platform/os/dos_files.h"
#include "platform/tui/curses_terminal.h"
#include "settings/program_exit.h"
#include "settings/settings.h"
#include "shell/application.h"
#include "shell/command_line.h"
#include "shell/settings_file.h"

namespace kovran {
namespace {

/// The exit procedure, on every end once the application has started, with or
/// without a terminal: the panel's piece files are deleted (the screen is already
/// shut down by then), then the settings are saved.
void AppExit() {
  ResetPanel();
  SaveSettings();
}

void RunApplicationThenExit() {
  try {
    RunApplication();
  } catch (...) {
    AppExit();
    throw;
  }
  AppExit();
}

}  // namespace

int RunProgram(int argc, char** argv) {
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);

  int exitCode = 0;
  try {
    CheckProcessor();
    if (const std::optional<std::string> text = InformationText(params)) {
      std::fputs(text->c_str(), stdout);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    SetProgramPath(argc > 0 && argv[0] != nullptr ? argv[0] : "");
    ScanConfigSwitch(params);
    LoadSettings(params);
    // Refused before the application starts, so such a run leaves every file alone.
    if (!BatchMode && !tui::TerminalAvailable()) EndWithoutTerminal();
    RunApplicationThenExit();
  } catch (const ProgramExit& end) {
    exitCode = end.Code;
  }
  WriteExitReport(stdout);
  return exitCode;
}

}  // namespace kovran
