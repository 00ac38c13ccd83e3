// TGerberApp: the application object with its menu bar, status line and the dispatch
// of every program command.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/tui/application.h"

namespace kovran {

namespace tui {
class MenuBar;
class StatusLine;
class Terminal;
}  // namespace tui

class TGerberApp : public tui::Application {
 public:
  /// The menus and the status line, the minimum window size 11 × 4, and the first
  /// command queued: cmInformation, or cmConvert in batch mode.
  explicit TGerberApp(tui::Terminal& terminal);
  /// ResetPanel; the screen goes back to the terminal with the application.
  ~TGerberApp() override;

  /// The platform's handling first; then a program command is dispatched, cleared,
  /// and UpdateCommands runs.
  void HandleEvent(tui::Event& event) override;

  /// The menu bar on the top row of `screen`.
  static std::unique_ptr<tui::MenuBar> InitMenuBar(const tui::Rect& screen);
  /// The status line on the bottom row of `screen`.
  static std::unique_ptr<tui::StatusLine> InitStatusLine(const tui::Rect& screen);

  /// The panel commands' availability: a piece conversion only for PostScript, placing
  /// and reset once there are pieces, output once boards are placed.
  void UpdateCommands();

 private:
  /// The one dispatch: false for a command that is not the program's.
  bool Dispatch(std::uint16_t command);
  void InformationBox();
  void ChangeDirectory();
  void ToggleVideoMode();
  void DosShell();
};

/// The interactive (or in a terminal, the batch) run: TGerberApp with the text-mode
/// user interface in `terminal` until the user quits; a batch run ends by ProgramExit,
/// which passes through after the application is gone. A terminal that hangs up ends
/// the run as quitting does.
void RunGerberApp(tui::Terminal& terminal);

}  // namespace kovran
