// The text-mode user interface with the used D-code list as its dialog.
#pragma once

#include "ui/windows/text_user_interface.h"

namespace kovran {

class TextUsedListUI : public TextUserInterface {
 public:
  using TextUserInterface::TextUserInterface;

  /// " Verwendete D-Codes " over copies of `used`, run modally: OK writes the edits
  /// back; the result is OK or Abbruch (any other end counts as Abbruch) and whether
  /// an aperture was edited.
  UsedListResult EditUsedApertures(TApertureTable& used, std::string_view title) override;
  UsedListResult EditFileApertures(TApertureTable& used, std::string_view title,
                                   const FixedApertures& fixed) override;
};

}  // namespace kovran
