/*
 * Runs the screen's root group as an event pump: each wait for input first brings commands and
 * drawing up to date, then turns one terminal event into something the views can handle. Changes
 * to the command set or the picture only raise a flag, and Prepare acts on both flags before the
 * terminal is polled. Queued events come ahead of terminal input. Modal runs form a stack whose
 * last entry is the one EndModal ends.
 */
#include "platform/tui/application.h"

#include <algorithm>

#include "platform/tui/commands.h"
#include "platform/tui/desktop.h"
#include "platform/tui/menu.h"
#include "platform/tui/status_line.h"
#include "platform/tui/window.h"

namespace kovran::tui {

namespace {

// Head of a chain linked through previous_: a constructor puts its application here and the
// destructor restores the one before, so nested applications must be destroyed in reverse order.
Application* running = nullptr;

// Window commands follow the window at the front of the desktop.
const CommandSet kWindowCommands{cmClose, cmZoom, cmResize, cmNext, cmPrev};

}  // namespace

Application::Application(Terminal& terminal)
    : Group(Rect(0, 0, terminal.Size().x, terminal.Size().y)),
      terminal_(terminal),
      screenMode_(terminal.HasColor() ? smCO80 : smMono),
      previous_(running) {
  running = this;
  desktop_ = Insert(std::make_unique<Desktop>(Rect(0, 0, Size().x, Size().y)));
  // No window is in front yet, so the window commands start out disabled until
  // UpdateWindowCommands finds one.
  disabled_.Add(kWindowCommands);
}

Application::~Application() {
  // The views go first, while Instance() still answers for them.
  for (View* child : Children()) Destroy(*child);
  running = previous_;
}

Application* Application::Instance() { return running; }

void Application::Layout() {
  const int top = menuBar_ != nullptr ? 1 : 0;
  const int bottom = statusLine_ != nullptr ? Size().y - 1 : Size().y;
  // With both bars on 25 rows the desktop gets rows 1 to 23; on a single row top is 1 and bottom
  // 0, and max makes the desktop empty instead of negative in height.
  desktop_->ChangeBounds(Rect(0, top, Size().x, std::max(top, bottom)));
}

void Application::SetMenuBar(std::unique_ptr<MenuBar> menuBar) {
  if (menuBar_ != nullptr) Destroy(*menuBar_);
  menuBar_ = menuBar ? Insert(std::move(menuBar)) : nullptr;
  Layout();
}

void Application::SetStatusLine(std::unique_ptr<StatusLine> statusLine) {
  if (statusLine_ != nullptr) Destroy(*statusLine_);
  statusLine_ = statusLine ? Insert(std::move(statusLine)) : nullptr;
  Layout();
}

void Application::Run() {
  desktop_->Focus();
  Execute();
}

std::uint16_t Application::ExecView(Group& view) {
  const bool inserted = view.Owner() == nullptr;
  View* previous = desktop_->Current();
  if (inserted) desktop_->InsertView(view);
  view.Focus();
  // A destructor does the clean-up, so the refusal below, a normal end and an exception all take
  // the view out and return the focus. The earlier view may have gone during the run, hence the
  // Holds check.
  struct Restore {
    Application& app;
    Group& view;
    bool inserted;
    View* previous;
    ~Restore() {
      if (inserted && view.Owner() != nullptr) view.Owner()->Remove(view);
      if (previous != nullptr && app.desktop_->Holds(previous)) previous->Focus();
    }
  } restore{*this, view, inserted, previous};
  if (!view.Valid(cmValid)) return cmCancel;
  const std::uint16_t result = view.Execute();
  // Sent before restore runs, while a view inserted for this run still has its owner.
  if (result != cmCancel) Message(&view, evBroadcast, cmRecordHistory);
  return result;
}

void Application::PopModal(Group* group) {
  auto it = std::find(modal_.begin(), modal_.end(), group);
  if (it != modal_.end()) modal_.erase(it);
}

void Application::EndModal(std::uint16_t command) {
  if (!modal_.empty()) modal_.back()->SetEndState(command);
}

void Application::EnableCommands(const CommandSet& commands) {
  // Comparing before and after keeps calls that change nothing from raising the flag;
  // UpdateWindowCommands makes such calls on every Prepare.
  CommandSet before = disabled_;
  disabled_.Remove(commands);
  if (!(before == disabled_)) commandsChanged_ = true;
}

void Application::DisableCommands(const CommandSet& commands) {
  CommandSet before = disabled_;
  disabled_.Add(commands);
  if (!(before == disabled_)) commandsChanged_ = true;
}

// Splits the window commands into two disjoint sets, so a repeated call settles without a change.
// A front window with only wfClose gets cmClose, cmNext and cmPrev, while cmZoom and cmResize are
// disabled; without a window all five are.
void Application::UpdateWindowCommands() {
  CommandSet enabled;
  if (const auto* window = dynamic_cast<const Window*>(desktop_->Current())) {
    enabled.Add(cmNext);
    enabled.Add(cmPrev);
    if (window->Flags() & wfClose) enabled.Add(cmClose);
    if (window->Flags() & wfZoom) enabled.Add(cmZoom);
    if (window->Flags() & (wfMove | wfGrow)) enabled.Add(cmResize);
  }
  CommandSet disabled = kWindowCommands;
  disabled.Remove(enabled);
  EnableCommands(enabled);
  DisableCommands(disabled);
}

void Application::SetScreenMode(int mode) {
  screenMode_ = mode;
  Invalidate();
}

void Application::Resize(Point size) {
  ChangeBounds(Rect(0, 0, size.x, size.y));
  Layout();
  Invalidate();
}

void Application::UpdateScreen() {
  const Point size = terminal_.Size();
  if (buffer_.Width() != size.x || buffer_.Height() != size.y) {
    buffer_.Resize(size.x, size.y);
    dirty_ = true;
  }
  if (!dirty_) return;
  // Cleared before drawing, so that an Invalidate made while drawing still leads to another pass.
  dirty_ = false;
  buffer_.Fill(Cell{U' ', 0x07});
  Canvas canvas(buffer_, {0, 0}, Rect(0, 0, size.x, size.y));
  Draw(canvas);

  // The cursor belongs to the focused view, when it shows one inside its own area.
  const View* focused = this;
  while (const auto* group = dynamic_cast<const Group*>(focused)) {
    if (group->Current() == nullptr) break;
    focused = group->Current();
  }
  const Point cursor = focused->MakeGlobal(focused->Cursor());
  bool visible = focused->CursorVisible() && focused->Extent().Contains(focused->Cursor());
  for (const View* v = focused->Owner(); visible && v != nullptr; v = v->Owner())
    visible = v->MouseInView(cursor);
  terminal_.Show(buffer_, cursor, visible && buffer_.Contains(cursor));
}

void Application::Prepare() {
  UpdateWindowCommands();
  if (commandsChanged_) {
    // Cleared before the broadcast, so that a handler which changes the commands again is noticed
    // by the next Prepare.
    commandsChanged_ = false;
    Message(this, evBroadcast, cmCommandSetChanged);
    Invalidate();
  }
  UpdateScreen();
}

void Application::TranslateStatusEvent(Event& event) {
  if (statusLine_ == nullptr || !statusLine_->Visible()) return;
  if (event.what == evKeyDown || (event.what == evMouseDown && statusLine_->MouseInView(event.where)))
    statusLine_->HandleEvent(event);
}

// A queued event is returned at once, without drawing or status line translation. Resizes are
// consumed here, and each pass of the loop runs Prepare again, so the new size is drawn before the
// next wait.
void Application::GetEvent(Event& event) {
  if (!queue_.empty()) {
    event = std::move(queue_.front());
    queue_.pop_front();
    return;
  }
  for (;;) {
    Prepare();
    Event raw;
    if (!terminal_.Poll(raw, true)) continue;
    if (raw.what == evResize) {
      Resize(terminal_.Size());
      continue;
    }
    event = std::move(raw);
    break;
  }
  TranslateStatusEvent(event);
}

bool Application::PendingEvent(Event& event) {
  if (!queue_.empty()) {
    event = std::move(queue_.front());
    queue_.pop_front();
    return true;
  }
  Prepare();
  Event raw;
  while (terminal_.Poll(raw, false)) {
    if (raw.what == evResize) {
      Resize(terminal_.Size());
      Prepare();
      continue;
    }
    event = std::move(raw);
    TranslateStatusEvent(event);
    return true;
  }
  return false;
}

void Application::PutEvent(const Event& event) { queue_.push_back(event); }

void Application::HandleEvent(Event& event) {
  // The views go first, so one that clears cmQuit keeps the run from ending.
  Group::HandleEvent(event);
  if (event.what == evCommand && event.command == cmQuit) {
    ClearEvent(event);
    EndModal(cmQuit);
  }
}

void Application::Suspend() { terminal_.Suspend(); }

void Application::Resume() {
  terminal_.Resume();
  // The size may have changed while another program had the terminal; Resize also marks the screen
  // dirty when it has not, which makes UpdateScreen draw.
  Resize(terminal_.Size());
  UpdateScreen();
}

}  // namespace kovran::tui
