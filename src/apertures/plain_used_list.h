// The plain user interface of a batch run without a terminal, with the used D-code
// list in plain lines.
#pragma once

#include <iosfwd>
#include <string_view>

#include "ui/plain_ui.h"

namespace kovran {

/// The used D-code list closes at once with OK, unchanged, as in PlainUserInterface;
/// before that it prints its title (blanks around it removed) and the list line of
/// each undefined D-code ("D99 :    - undefiniert -"), in key order, after the rows of
/// the open progress windows. Nothing when every D-code is defined.
class PlainUsedListUI : public PlainUserInterface {
 public:
  explicit PlainUsedListUI(std::ostream& out) : PlainUserInterface(out) {}

  UsedListResult EditUsedApertures(TApertureTable& used, std::string_view title) override;
};

}  // namespace kovran
