/*
 * Runs the aperture list dialog for a table and translates its end into a UsedListResult. The two
 * methods differ only in the fixed apertures that the second passes on.
 */
#include "apertures/windows/used_list_ui.h"

#include <string>

#include "apertures/windows/aperture_list_dialog.h"
#include "platform/tui/application.h"
#include "platform/tui/commands.h"

namespace kovran {

UsedListResult TextUsedListUI::EditUsedApertures(TApertureTable& used, std::string_view title) {
  TApertureListDialog dialog(used, std::string(title));
  const std::uint16_t command = App().ExecView(dialog);
  // Modified is passed on whatever the command: an edit followed by Abbruch gives cmCancel
  // together with true.
  return {command == tui::cmOK ? cmOK : cmCancel, dialog.Modified};
}

UsedListResult TextUsedListUI::EditFileApertures(TApertureTable& used, std::string_view title,
                                                 const FixedApertures& fixed) {
  // The dialog keeps only the address of fixed, which has to stay valid until the modal run is
  // over.
  TApertureListDialog dialog(used, std::string(title), &fixed);
  const std::uint16_t command = App().ExecView(dialog);
  return {command == tui::cmOK ? cmOK : cmCancel, dialog.Modified};
}

}  // namespace kovran
