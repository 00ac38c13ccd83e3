/*
 * Keeps earlier texts in lists shared by the whole program and offers them in a modal pull-down
 * window. The button records its line's text on a cmRecordHistory broadcast and again just before
 * the window opens. Open gives the window a copy of the list, waits for it to end and writes a
 * chosen entry back into the line.
 */
#include "platform/tui/history.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/tui/application.h"
#include "platform/tui/commands.h"
#include "platform/tui/desktop.h"
#include "platform/tui/input_line.h"
#include "platform/tui/list_viewer.h"
#include "platform/tui/window.h"

namespace kovran::tui {

namespace {

// The map is built on the first call; callers get a reference and so change the one shared copy.
std::map<std::uint16_t, std::vector<std::string>>& Lists() {
  static std::map<std::uint16_t, std::vector<std::string>> lists;
  return lists;
}

/// The pull-down list: Enter or a double click chooses, Esc leaves.
class HistoryWindow : public Dialog {
 public:
  HistoryWindow(const Rect& bounds, std::vector<std::string> entries) : Dialog(bounds, "") {
    SetFlags(wfClose);
    SetColorScheme(Scheme::Cyan);
    SetShadow(true);
    const Rect inner = Extent().Grown(-1, -1);
    bar_ = Insert(std::make_unique<ScrollBar>(Rect(inner.b.x, inner.a.y, inner.b.x + 1, inner.b.y)));
    list_ = Insert(std::make_unique<ListBox>(inner, 1, bar_));
    list_->NewList(std::move(entries));
    list_->Focus();
  }

  // An empty list yields an empty string, which Open takes as no choice.
  std::string Chosen() const { return list_->GetText(list_->FocusedItem(), 255); }

  void HandleEvent(Event& event) override {
    if (event.what == evKeyDown && event.key == kbEnter) {
      ClearEvent(event);
      EndModal(cmOK);
      return;
    }
    Dialog::HandleEvent(event);
    // SelectItem sends this to the list's owner on a double click and on Space, so Space chooses
    // too.
    if (event.what == evBroadcast && event.command == cmListItemSelected) {
      ClearEvent(event);
      EndModal(cmOK);
    }
  }

 private:
  ScrollBar* bar_;
  ListBox* list_;
};

}  // namespace

void HistoryAdd(std::uint16_t id, std::string_view text) {
  if (text.empty()) return;
  std::vector<std::string>& list = Lists()[id];
  // Taking out an equal entry first moves the text up instead of doubling it: adding a to (b, a)
  // gives (a, b).
  list.erase(std::remove(list.begin(), list.end(), text), list.end());
  list.insert(list.begin(), std::string(text));
  if (list.size() > kHistoryLimit) list.resize(kHistoryLimit);
}

std::vector<std::string> HistoryEntries(std::uint16_t id) {
  auto it = Lists().find(id);
  return it == Lists().end() ? std::vector<std::string>{} : it->second;
}

void HistoryClear() { Lists().clear(); }

HistoryButton::HistoryButton(const Rect& bounds, InputLine* link, std::uint16_t historyId)
    : View(bounds), link_(link), historyId_(historyId) {
  // Down arrives while the line has the focus; the line leaves that key uncleared, and this option
  // lets the button see it afterwards.
  AddOptions(ofPostProcess);
  SetEventMask(static_cast<std::uint16_t>(EventMask() | evBroadcast));
}

void HistoryButton::Draw(Canvas& canvas) {
  const Attr sides = Color(Role::HistorySides);
  canvas.Put(0, 0, U'▐', sides);
  canvas.Put(1, 0, U'↓', Color(Role::HistoryArrow));
  canvas.Put(2, 0, U'▌', sides);
}

bool HistoryButton::Open() {
  Application* app = App();
  if (app == nullptr || link_ == nullptr) return false;
  link_->Focus();
  HistoryAdd(historyId_, link_->Text());
  // Below the line, as wide as the line and the button, moved up when the desktop
  // ends first.
  Desktop& desktop = app->GetDesktop();
  const Point lineAt = desktop.MakeLocal(link_->MakeGlobal({0, 0}));
  std::vector<std::string> entries = HistoryEntries(historyId_);
  // One to six entries show, plus two border rows: no entries give 3 rows, nine give 8.
  const int rows = std::clamp(static_cast<int>(entries.size()), 1, 6) + 2;
  const int width = link_->Size().x + Size().x + 1;
  Rect r(lineAt.x - 1, lineAt.y + 1, lineAt.x - 1 + width, lineAt.y + 1 + rows);
  // The move stops at row 0. On a desktop of 23 rows, a window from 21 to 29 moves by max(-21, -6)
  // = -6, to 15 to 23.
  if (r.b.y > desktop.Size().y) r = r.Moved(0, std::max(-r.a.y, desktop.Size().y - r.b.y));
  HistoryWindow window(r, std::move(entries));
  if (app->ExecView(window) != cmOK) return false;
  const std::string chosen = window.Chosen();
  if (chosen.empty()) return false;
  link_->SetText(chosen);
  link_->SelectAll(true);
  return true;
}

void HistoryButton::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (link_ == nullptr) return;
  if (event.what == evMouseDown || (event.what == evKeyDown && event.key == kbDown && link_->Focused())) {
    ClearEvent(event);
    Open();
  } else if (event.what == evBroadcast && event.command == cmRecordHistory) {
    // The broadcast stays uncleared, so that other buttons can record their lines too.
    HistoryAdd(historyId_, link_->Text());
  }
}

}  // namespace kovran::tui
