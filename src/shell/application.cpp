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
#include "ui/user_interface.h"

namespace kovran {

namespace {

/// Puts `ui` in force for its lifetime, also when the program end unwinds through it.
class InstalledUI {
 public:
  explicit InstalledUI(UserInterface& ui) : previous_(SetUserInterface(&ui)) {}
  ~InstalledUI() { SetUserInterface(previous_); }
  InstalledUI(const InstalledUI&) = delete;
  InstalledUI& operator=(const InstalledUI&) = delete;

 private:
  UserInterface* previous_;
};

}  // namespace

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
  const InstalledUI installed(plain);
  ConvertCommand(false);  // ends the program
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
