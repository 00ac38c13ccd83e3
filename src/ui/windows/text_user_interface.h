// The user interface of runs in a terminal: message boxes, progress windows and the
// file chooser in the text-mode windows.
#pragma once

#include "ui/user_interface.h"

namespace kovran {

namespace tui {
class Application;
}

/// Installs itself as UI() for its lifetime (restoring the one before); `app` must
/// outlive it.
class TextUserInterface : public UserInterface {
 public:
  explicit TextUserInterface(tui::Application& app);
  ~TextUserInterface() override;
  TextUserInterface(const TextUserInterface&) = delete;
  TextUserInterface& operator=(const TextUserInterface&) = delete;

  std::uint16_t MessageBox(std::string_view text, MessageKind kind, unsigned buttons) override;
  /// A TProgressWindow on the desktop.
  std::unique_ptr<ProgressWindow> OpenProgressWindow(int x, int y, int w, int h, bool withAbort,
                                                     std::string_view title) override;
  /// The file dialog with the input label "~N~ame" and the Open button; a chosen name
  /// that is no existing file gives the error box "Datei  (%s) nicht gefunden !".
  std::string ChooseInputFile(std::string& wildcard, std::string_view title, int historyList) override;
  /// The output prompt inside the writer's progress window (TProgressWindow::AskFileName).
  std::string AskOutputFile(ProgressWindow& window, std::string_view proposed, std::string_view defaultExt,
                            int row) override;

 protected:
  tui::Application& App() const { return app_; }

 private:
  tui::Application& app_;
  UserInterface* previous_;
};

}  // namespace kovran
