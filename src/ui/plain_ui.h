// The user interface of runs without a terminal: message texts and progress rows become
// lines on standard error, questions take the answer that loses nothing.
#pragma once

#include <iosfwd>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/user_interface.h"

namespace kovran {

class PlainProgressWindow;

/// Lines written:
///   a box:     "<title>: <first text line>", then each further text line indented by
///              two blanks; a box with more than an OK button adds "  -> <answer>".
///   a window:  its title (blanks around it removed) when opened; then its rows.
/// A window prints its rows only when flushed: at WaitForOk, when it closes, and before
/// any message box, so the lines keep the order in which the user would have seen them.
/// A flush prints each row whose text differs from what the last flush printed for it,
/// top to bottom, as it stands then, with the blanks around it removed (blank rows print
/// nothing). A row rewritten thousands of times (a counter, the activity indicator) thus
/// prints once, with its last text, and the output never depends on timing.
class PlainUserInterface : public UserInterface {
 public:
  /// Lines go to `out` (standard error for the program's own instance).
  explicit PlainUserInterface(std::ostream& out);
  ~PlainUserInterface() override;

  /// cmOK when the box has an OK button; else cmNo ("Nein" to the abort question: the
  /// work goes on; "Nein" to an overwrite question: the file stays); else cmCancel
  /// ("Abbruch" to an overwrite question); else cmYes; cmCancel for a box without buttons.
  std::uint16_t MessageBox(std::string_view text, MessageKind kind, unsigned buttons) override;
  /// A window that never requests an abort; its WaitForOk returns at once.
  std::unique_ptr<ProgressWindow> OpenProgressWindow(int x, int y, int w, int h, bool withAbort,
                                                     std::string_view title) override;

  /// The answer MessageBox gives for these buttons.
  static std::uint16_t AnswerFor(unsigned buttons);

 protected:
  /// Prints the changed rows of every open window.
  void Flush();
  std::ostream& Out() { return out_; }
  /// Text without the blanks around it.
  static std::string_view TrimBlanks(std::string_view text);

 private:
  friend class PlainProgressWindow;

  std::ostream& out_;
  std::vector<PlainProgressWindow*> open_;  // not owned; each deregisters when it closes
};

}  // namespace kovran
