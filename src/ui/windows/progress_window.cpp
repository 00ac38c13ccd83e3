#include "ui/windows/progress_window.h"

#include <memory>
#include <string>

#include "platform/tui/application.h"
#include "platform/tui/button.h"
#include "platform/tui/commands.h"
#include "platform/tui/desktop.h"
#include "platform/tui/text.h"

namespace kovran {

TProgressWindow::TProgressWindow(tui::Application& app, int x, int y, int w, int h, bool withAbort,
                                 std::string_view title)
    : ProgressWindow(w, h, withAbort),
      tui::Dialog(tui::Rect(x, y, x + w, y + h), std::string(title)),
      app_(app) {
  if (withAbort) {
    const int b = (w - 12) / 2;
    button_ = Insert(std::make_unique<tui::Button>(tui::Rect(b, h - 3, b + 12, h - 1), " Abbruch ",
                                                   tui::cmCancel, tui::bfDefault));
  }
  app_.GetDesktop().InsertView(*this);
  app_.UpdateScreen();
}

TProgressWindow::~TProgressWindow() = default;

tui::Attr TProgressWindow::ColorOfIndex(std::uint8_t color) const {
  return Color(color == 2 ? tui::Role::LabelSelected : tui::Role::StaticText);
}

void TProgressWindow::Show(int x, int y, std::uint8_t color, std::string_view text) {
  // The caller has clipped: 1 <= x, 1 <= y <= min(H - 2, 60), the text ends before W - 1.
  std::vector<SavedCell>& line = lines_[static_cast<std::size_t>(y)];
  if (line.empty()) line.assign(static_cast<std::size_t>(Width() > 2 ? Width() - 2 : 0), SavedCell{});
  std::size_t cell = static_cast<std::size_t>(x - 1);
  for (char32_t ch : tui::Decode(text)) {
    if (cell >= line.size()) break;
    line[cell++] = SavedCell{ch, color};
  }
  Invalidate();
  app_.UpdateScreen();
}

void TProgressWindow::Draw(tui::Canvas& canvas) {
  tui::Dialog::Draw(canvas);
  for (int y = 1; y <= kMaxRows && y < Size().y - 1; ++y) {
    const std::vector<SavedCell>& line = lines_[static_cast<std::size_t>(y)];
    for (std::size_t i = 0; i < line.size(); ++i)
      canvas.Put(static_cast<int>(i) + 1, y, line[i].ch, ColorOfIndex(line[i].color));
  }
}

void TProgressWindow::HandleEvent(tui::Event& event) {
  if (event.what == tui::evCommand && event.command == cmPollAbort) {
    tui::Event pending;
    while (app_.PendingEvent(pending)) {
      if (pending.what & (tui::evKeyboard | tui::evCommand))
        abortRequested_ = true;
      else
        tui::Dialog::HandleEvent(pending);
    }
    ClearEvent(event);
    return;
  }
  if (event.what == tui::evCommand && event.command == cmFlushInput) {
    tui::Event pending;
    while (app_.PendingEvent(pending)) {
    }
    ClearEvent(event);
    return;
  }
  tui::Dialog::HandleEvent(event);
}

bool TProgressWindow::PollAbortRequest() {
  tui::Message(this, tui::evCommand, cmPollAbort);
  const bool requested = abortRequested_;
  abortRequested_ = false;
  return requested;
}

void TProgressWindow::RemoveButton() {
  if (button_ == nullptr) return;
  Destroy(*button_);
  button_ = nullptr;
}

void TProgressWindow::WaitForOk() {
  RemoveButton();
  const int b = (Width() - 9) / 2;
  button_ = Insert(std::make_unique<tui::Button>(tui::Rect(b, Height() - 3, b + 9, Height() - 1), " O~k~ ",
                                                 tui::cmOK, tui::bfDefault));
  button_->Focus();
  tui::Message(this, tui::evCommand, cmFlushInput);
  app_.ExecView(*this);
  RemoveButton();
}

}  // namespace kovran
