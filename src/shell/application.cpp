#include "shell/application.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "apertures/plain_used_list.h"
#include "platform/tui/curses_terminal.h"
#include "settings/program_exit.h"
#include "settings/settings.h"
#include "shell/convert_command.h"
#include "shell/gerber_app.h"

namespace kovran {

// In a terminal the application runs in its windows (a batch run too, which shows
// its progress windows one after the other). Without one, a batch run converts with
// the plain user interface and an interactive run cannot start.
void RunApplication() {
  if (std::unique_ptr<tui::Terminal> terminal = tui::OpenCursesTerminal()) {
    RunGerberApp(*terminal);
    return;
  }
  if (!BatchMode) EndWithoutTerminal();
  PlainUsedListUI plain(std::cerr);
  UserInterface* previous = SetUserInterface(&plain);
  try {
    ConvertCommand(false);
  } catch (...) {
    SetUserInterface(previous);
    throw;
  }
  SetUserInterface(previous);
}

void EndWithoutTerminal() {
  std::fputs(
      "kovran: Der interaktive Betrieb braucht ein Terminal; im Stapelbetrieb: kovran [Schalter] "
      "GERBERDATEI\n",
      stderr);
  std::fflush(stderr);
  throw ProgramExit{1};
}

}  // namespace kovran
