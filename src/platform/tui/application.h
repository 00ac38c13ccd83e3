// The application: the screen's root group with desktop, menu bar and status line, the
// one event queue, the enabled commands, the screen mode and the modal runs.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/tui/command_set.h"
#include "platform/tui/group.h"
#include "platform/tui/terminal.h"

namespace kovran::tui {

class Desktop;
class MenuBar;
class StatusLine;

class Application : public Group {
 public:
  /// Takes the whole terminal: the desktop between an optional menu bar (top row) and
  /// an optional status line (bottom row). The application is the running one until it
  /// is destroyed; `terminal` must outlive it.
  explicit Application(Terminal& terminal);
  ~Application() override;

  /// The running application, or nullptr.
  static Application* Instance();

  Terminal& Term() const { return terminal_; }
  Desktop& GetDesktop() const { return *desktop_; }
  MenuBar* Menu() const { return menuBar_; }
  StatusLine* Status() const { return statusLine_; }
  void SetMenuBar(std::unique_ptr<MenuBar> menuBar);
  void SetStatusLine(std::unique_ptr<StatusLine> statusLine);

  /// The event loop: runs until cmQuit is accepted.
  void Run();
  /// Runs `view` modally on the desktop (inserting it for the run when it is not there
  /// yet) and returns the command it ended with; cmCancel when it refuses cmValid.
  /// After an end other than cmCancel the view's history buttons store their lines.
  std::uint16_t ExecView(Group& view);

  /// The next event: a queued one, else the terminal's (waiting for it). The screen is
  /// brought up to date before waiting. Keys and clicks of the status line arrive as
  /// its commands.
  void GetEvent(Event& event);
  /// The next event if one is pending, without waiting.
  bool PendingEvent(Event& event);
  /// Queues an event behind those already queued.
  void PutEvent(const Event& event);

  void HandleEvent(Event& event) override;

  bool CommandEnabled(std::uint16_t command) const { return !disabled_.Has(command); }
  void EnableCommands(const CommandSet& commands);
  void DisableCommands(const CommandSet& commands);

  int ScreenMode() const { return screenMode_; }
  /// Switches the palette (smCO80, smBW80, smMono) and draws everything again.
  void SetScreenMode(int mode);

  /// Something must be drawn again before the next input is read.
  void Invalidate() { dirty_ = true; }
  /// Draws the screen now when anything changed.
  void UpdateScreen();
  /// Gives the terminal to another program and takes it back, drawing everything.
  void Suspend();
  void Resume();
  void Beep() { terminal_.Beep(); }

  // Modal runs, innermost last (Group::Execute keeps the stack).
  void PushModal(Group* group) { modal_.push_back(group); }
  void PopModal(Group* group);
  /// Ends the innermost modal run with `command`.
  void EndModal(std::uint16_t command);

  Application* AsApplication() override { return this; }

 private:
  void Prepare();
  void Resize(Point size);
  void Layout();
  void UpdateWindowCommands();
  void TranslateStatusEvent(Event& event);

  Terminal& terminal_;
  ScreenBuffer buffer_;
  Desktop* desktop_ = nullptr;
  MenuBar* menuBar_ = nullptr;
  StatusLine* statusLine_ = nullptr;
  std::deque<Event> queue_;
  CommandSet disabled_;
  bool commandsChanged_ = false;
  int screenMode_;
  bool dirty_ = true;
  std::vector<Group*> modal_;
  Application* previous_;
};

}  // namespace kovran::tui
