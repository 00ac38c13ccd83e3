// TProgressWindow: the progress window of the text-mode user interface, a dialog on
// the desktop that keeps every row written to it for repainting.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tui/window.h"
#include "ui/progress_window.h"
#include "ui/user_interface.h"

namespace kovran {

namespace tui {
class Application;
class Button;
}  // namespace tui

class TProgressWindow final : public ProgressWindow, public tui::Dialog {
 public:
  /// Commands its own event handling takes directly (never through the queue).
  static constexpr std::uint16_t cmPollAbort = 1001;
  static constexpr std::uint16_t cmFlushInput = 1002;
  static constexpr int kMaxRows = 60;

  /// Bounds (X, Y, X + W, Y + H) on the desktop of `app`; with the default button
  /// " Abbruch " when WithAbort. The window appears at once.
  TProgressWindow(tui::Application& app, int x, int y, int w, int h, bool withAbort, std::string_view title);
  ~TProgressWindow() override;

  /// Replaces the abort button by " O~k~ ", discards the keys typed meanwhile and runs
  /// the window modally until OK, Enter, Esc or the close icon.
  void WaitForOk() override;
  /// The output prompt: the abort button gives way to a file-name line under the label
  /// "~A~usgabe-Datei:" on `row` (at most 50 characters, history list 4, `defaultExt`
  /// for a name without one, asking before it overwrites), preset with `proposed`, and
  /// the buttons "~O~k" and "Abbruch"; the window runs modally. The name as validated,
  /// or "" for Abbruch. Afterwards the abort button is back.
  std::string AskFileName(std::string_view proposed, std::string_view defaultExt, int row = kWriterPromptRow);
  /// Hides the dialog, or shows it again in front of the desktop's windows.
  void SetHidden(bool hidden) override;

  void Draw(tui::Canvas& canvas) override;
  /// cmPollAbort: takes every pending event; a key or a command is an abort request,
  /// other events (the mouse on the abort button) go to the window. cmFlushInput:
  /// discards every pending event.
  void HandleEvent(tui::Event& event) override;

  /// The attribute of colour 1 (ordinary text) or 2 (highlighted values).
  tui::Attr ColorOfIndex(std::uint8_t color) const;

 protected:
  void Show(int x, int y, std::uint8_t color, std::string_view text) override;
  bool PollAbortRequest() override;

 private:
  struct SavedCell {
    char32_t ch = U' ';
    std::uint8_t color = 1;
  };
  void RemoveButton();

  tui::Application& app_;
  std::array<std::vector<SavedCell>, kMaxRows + 1> lines_;  // rows 1..60; empty: never written
  bool abortRequested_ = false;
  tui::Button* button_ = nullptr;  // the abort button while the work runs, OK while waiting
};

}  // namespace kovran
