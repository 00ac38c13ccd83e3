#include "shell/application.h"

#include <memory>

#include "platform/tui/curses_terminal.h"
#include "settings/settings.h"
#include "shell/convert_command.h"
#include "shell/gerber_app.h"

namespace kovran {

// In a terminal the application runs in its windows (a batch run too, which shows
// its progress windows one after the other). Without one, a batch run converts with
// the plain user interface and an interactive run ends as soon as it has started.
void RunApplication() {
  if (std::unique_ptr<tui::Terminal> terminal = tui::OpenCursesTerminal()) {
    RunGerberApp(*terminal);
    return;
  }
  if (BatchMode) ConvertCommand(false);
}

}  // namespace kovran
