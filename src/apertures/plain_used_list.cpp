/*
 * Prints the undefined D-codes of a used list and returns a default result without waiting for
 * input. The title is held back until the first undefined record turns up, so a fully defined
 * table prints no heading.
 */
#include "apertures/plain_used_list.h"

#include <ostream>

#include "apertures/aperture_list_line.h"
#include "apertures/aperture_table.h"
#include "settings/settings.h"

namespace kovran {

UsedListResult PlainUsedListUI::EditUsedApertures(TApertureTable& used, std::string_view title) {
  bool headed = false;
  for (std::size_t i = 0; i < used.Count(); ++i) {
    const TAperture rec = used.Get(i);
    if (!IsUndefined(rec)) continue;
    if (!headed) {
      Flush();
      if (std::string_view shown = TrimBlanks(title); !shown.empty()) Out() << shown << '\n';
      headed = true;
    }
    Out() << ApertureListLine(rec, Settings.ApertureUnit) << '\n';
  }
  Out().flush();
  return {};
}

}  // namespace kovran
