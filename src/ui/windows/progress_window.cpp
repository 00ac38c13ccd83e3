/*
 * Shows the progress of running work as a dialog and repaints it from saved cells. Text passes
 * through Show into lines_, which Draw lays over the dialog's own picture. While work runs there
 * is no modal loop, so PollAbortRequest sends the window a command whose handler empties the event
 * queue and notes an abort. WaitForOk and AskFileName do run the window modally and first take the
 * abort button away.
 */
#include "ui/windows/progress_window.h"

#include <memory>
#include <string>

#include "platform/tui/application.h"
#include "platform/tui/button.h"
#include "platform/tui/commands.h"
#include "platform/tui/desktop.h"
#include "platform/tui/static_text.h"
#include "platform/tui/text.h"
#include "ui/windows/validated_input_lines.h"

namespace kovran {

TProgressWindow::TProgressWindow(tui::Application& app, int x, int y, int w, int h, bool withAbort,
                                 std::string_view title)
    : ProgressWindow(w, h, withAbort),
      tui::Dialog(tui::Rect(x, y, x + w, y + h), std::string(title)),
      app_(app) {
  if (withAbort) {
    // Centres a button 12 columns wide: w = 50 gives b = 19.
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
  // The first write gives the row its full inner width in blanks; later writes change just the
  // cells they cover, so a shorter text leaves the tail of a longer one standing.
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
  // Stops before the bottom frame row, so in a window 10 rows high rows 1 to 8 are painted.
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
      // Keys and commands are used up here as abort requests, while other events still reach the
      // dialog so that its button can react to the mouse.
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
  // The message is handled before this call returns, so the flag is current when read; clearing it
  // afterwards reports a request once.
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
  // Must come before ExecView: a key typed during the work would otherwise still be queued and
  // could close the window before the user has read it.
  tui::Message(this, tui::evCommand, cmFlushInput);
  app_.ExecView(*this);
  RemoveButton();
}

void TProgressWindow::SetHidden(bool hidden) {
  if (hidden) {
    Hide();
  } else {
    tui::View::Show();
    app_.GetDesktop().BringToFront(*this);
  }
  app_.Invalidate();
}

std::string TProgressWindow::AskFileName(std::string_view proposed, std::string_view defaultExt, int row) {
  constexpr std::uint16_t kOutputFileHistory = 4;
  // Remove hands over ownership instead of destroying the button, which keeps it alive for
  // reinsertion after the prompt.
  std::unique_ptr<tui::View> abortButton = button_ != nullptr ? Remove(*button_) : nullptr;
  auto* line = Insert(std::make_unique<TFileNameInputLine>(
      tui::Rect(18, row, 50, row + 1), 50, kOutputFileHistory, false, std::string(defaultExt)));
  auto* label =
      Insert(std::make_unique<tui::Label>(tui::Rect(1, row, 17, row + 1), "~A~usgabe-Datei:", line));
  // Two buttons of 12 columns with equal gaps: a width of 54 gives x = 10, with the buttons
  // starting at 10 and 32 and 10 columns left over.
  const int x = (Width() - 24) / 3;
  const int h = Height();
  auto* ok = Insert(
      std::make_unique<tui::Button>(tui::Rect(x, h - 3, x + 12, h - 1), "~O~k", tui::cmOK, tui::bfDefault));
  auto* cancel = Insert(std::make_unique<tui::Button>(tui::Rect(2 * x + 12, h - 3, 2 * x + 24, h - 1),
                                                      "Abbruch", tui::cmCancel, tui::bfNormal));
  line->SetText(proposed);
  line->Focus();
  // The text is copied out here because the loop below destroys the line; any result other than
  // cmCancel counts as accepted.
  const std::string name = app_.ExecView(*this) == tui::cmCancel ? std::string() : line->Text();
  for (tui::View* view : {static_cast<tui::View*>(cancel), static_cast<tui::View*>(ok),
                          static_cast<tui::View*>(label), static_cast<tui::View*>(line)})
    Destroy(*view);
  if (abortButton != nullptr)
    button_ = Insert(std::unique_ptr<tui::Button>(static_cast<tui::Button*>(abortButton.release())));
  return name;
}

}  // namespace kovran
