#include "shell/program.h"

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/memory_reserve.h"
#include "panel/panel_model.h"
#include "platform/os/dos_files.h"
#include "platform/tui/curses_terminal.h"
#include "settings/program_exit.h"
#include "settings/settings.h"
#include "shell/application.h"
#include "shell/command_line.h"
#include "shell/settings_file.h"
#include "ui/user_interface.h"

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
    ReleaseMemoryReserve();  // the program ends: the exit procedure may need it
    AppExit();
    throw;
  }
  AppExit();
}

/// Memory ran out where no conversion could take it as its own abort (start-up, a
/// dialog, the exit procedure): the program ends with kOutOfMemoryExitCode and says why
/// after "Fehler :", in an interactive run as well.
void ReportOutOfMemoryAtExit() {
  ReleaseMemoryReserve();
  ExitMessage = std::string(kOutOfMemoryText);
  if (!BatchMode) std::fprintf(stdout, "\nFehler :\n%s\n", ExitMessage.c_str());
}

}  // namespace

int RunProgram(int argc, char** argv) {
  HoldMemoryReserve();
  if (!MemoryReserveHeld()) {
    // Not even the reserve: any allocation, and any exception, would end the program
    // without a word. Nothing is allocated on this way out.
    std::fputs("\nFehler :\n", stdout);
    std::fwrite(kOutOfMemoryText.data(), 1, kOutOfMemoryText.size(), stdout);
    std::fputs("\n", stdout);
    return kOutOfMemoryExitCode;
  }
  int exitCode = 0;
  try {
    std::vector<std::string> params;
    for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);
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
  } catch (const std::bad_alloc&) {
    ReportOutOfMemoryAtExit();
    exitCode = kOutOfMemoryExitCode;
  }
  WriteExitReport(stdout);
  return exitCode;
}

}  // namespace kovran
