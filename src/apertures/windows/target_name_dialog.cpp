/*
 * Asks for the name of the file to write in a modal dialog built anew for each call. The input
 * line does the checking and completing of the name; the function sets up the views, fills in the
 * proposal and returns the accepted text, or an empty string.
 */
#include "apertures/windows/target_name_dialog.h"

#include <algorithm>
#include <memory>

#include "core/short_string.h"
#include "platform/tui/application.h"
#include "platform/tui/button.h"
#include "platform/tui/commands.h"
#include "platform/tui/history.h"
#include "platform/tui/static_text.h"
#include "platform/tui/text.h"
#include "platform/tui/window.h"
#include "ui/windows/validated_input_lines.h"

namespace kovran {

std::string AskTargetName(std::string_view inputName, std::string_view proposed, std::uint16_t historyList,
                          std::string_view defaultExt) {
  using tui::Rect;
  tui::Application* app = tui::Application::Instance();
  if (app == nullptr) return {};
  tui::Dialog dialog(Rect(16, 2, 61, 13), " Name der Dcode-Tabelle ");
  dialog.Insert(std::make_unique<tui::StaticText>(Rect(2, 2, 43, 3), "Lese " + std::string(inputName)));
  // File names hold 79 characters; a longer proposed name (a deep directory) is
  // taken whole with room for an extension, as cutting it would name another file.
  constexpr int kExtensionRoom = 4;
  // With the limit of 79, a proposal of 70 columns keeps 79 (70 + 4 is less), while one of 90
  // raises it to 94.
  const int maxLength = std::max(static_cast<int>(kMaxFileName), tui::TextWidth(proposed) + kExtensionRoom);
  // Created before the label and the history button, which both need the pointer to it.
  auto* name = dialog.Insert(std::make_unique<TFileNameInputLine>(Rect(12, 4, 39, 5), maxLength, historyList,
                                                                  true, std::string(defaultExt)));
  dialog.Insert(std::make_unique<tui::Label>(Rect(1, 4, 12, 5), "~D~ateiname:", name));
  dialog.Insert(std::make_unique<tui::HistoryButton>(Rect(38, 4, 41, 5), name, historyList));
  dialog.Insert(std::make_unique<tui::Button>(Rect(6, 7, 19, 9), "~O~k", tui::cmOK, tui::bfDefault));
  dialog.Insert(std::make_unique<tui::Button>(Rect(25, 7, 38, 9), "Abbruch", tui::cmCancel, tui::bfNormal));
  dialog.SelectFirst();
  name->SetText(std::string(proposed));
  if (app->ExecView(dialog) != tui::cmOK) return {};
  // The dialog owns the input line, so the text is returned as a string of its own before both are
  // destroyed.
  return name->Text();
}

}  // namespace kovran
