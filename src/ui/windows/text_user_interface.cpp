/*
 * Connects the program's user interface calls to the text-mode windows. An object registers itself
 * on construction and puts the previous interface back on destruction. In between, message boxes,
 * progress windows and the file chooser run on the application it was given, and the output prompt
 * runs inside a progress window opened earlier.
 */
#include "ui/windows/text_user_interface.h"

#include "platform/os/dos_files.h"
#include "platform/tui/application.h"
#include "platform/tui/commands.h"
#include "platform/tui/file_dialog.h"
#include "platform/tui/message_box.h"
#include "ui/windows/progress_window.h"

namespace kovran {

// The seam's answers and buttons are the layer's own codes.
static_assert(cmOK == tui::cmOK && cmCancel == tui::cmCancel && cmYes == tui::cmYes && cmNo == tui::cmNo);
// MessageBox passes the button bits and the answer through unconverted, so differing values have
// to stop the build.
static_assert(unsigned{mbYes} == tui::mbYes && unsigned{mbNo} == tui::mbNo && unsigned{mbOK} == tui::mbOK &&
              unsigned{mbCancel} == tui::mbCancel);

namespace {

tui::BoxKind BoxKindOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return tui::BoxKind::Warning;
    case MessageKind::Error:
      return tui::BoxKind::Error;
    case MessageKind::Information:
      return tui::BoxKind::Information;
    case MessageKind::Confirmation:
      return tui::BoxKind::Confirmation;
    case MessageKind::FatalError:
      return tui::BoxKind::FatalError;
  }
  // Reached by a value that no case names, which is then shown as an error.
  return tui::BoxKind::Error;
}

}  // namespace

// SetUserInterface returns the interface it replaces. Nested objects must go in reverse order: if
// A is destroyed before a later B, B would put the dead A back.
TextUserInterface::TextUserInterface(tui::Application& app) : app_(app), previous_(SetUserInterface(this)) {}

TextUserInterface::~TextUserInterface() { SetUserInterface(previous_); }

std::uint16_t TextUserInterface::MessageBox(std::string_view text, MessageKind kind, unsigned buttons) {
  return tui::MessageBox(text, BoxKindOf(kind), buttons);
}

std::unique_ptr<ProgressWindow> TextUserInterface::OpenProgressWindow(int x, int y, int w, int h,
                                                                      bool withAbort,
                                                                      std::string_view title) {
  return std::make_unique<TProgressWindow>(app_, x, y, w, h, withAbort, title);
}

std::string TextUserInterface::ChooseInputFile(std::string& wildcard, std::string_view title,
                                               int historyList) {
  tui::FileDialog dialog(wildcard, std::string(title), "~N~ame", tui::fdOpenButton,
                         static_cast<std::uint16_t>(historyList));
  // Cancel returns before wildcard is changed, so the caller's pattern survives.
  if (app_.ExecView(dialog) == tui::cmCancel) return {};
  const std::string name = dialog.FileName();
  if (!FileExists(name)) {
    ErrorBox(FormatMessage("Datei  (%s) nicht gefunden !", name));
    return {};
  }
  // The next dialog opens in the same directory with the same extension.
  const SplitName split = FSplit(name);
  wildcard = split.Dir + "*" + split.Ext;
  return name;
}

std::string TextUserInterface::AskOutputFile(ProgressWindow& window, std::string_view proposed,
                                             std::string_view defaultExt, int row) {
  // Every progress window of this interface is a TProgressWindow.
  auto* textWindow = dynamic_cast<TProgressWindow*>(&window);
  return textWindow != nullptr ? textWindow->AskFileName(proposed, defaultExt, row) : std::string();
}

}  // namespace kovran
