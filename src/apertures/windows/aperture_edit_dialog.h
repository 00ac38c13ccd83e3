// " Ändere D-Code ": the dialog that edits one aperture's sizes and shape; its D-code
// is shown but cannot be changed.
#pragma once

#include <memory>

#include "apertures/aperture.h"
#include "platform/tui/window.h"

namespace kovran {

namespace tui {
class InputLine;
class RadioButtons;
}  // namespace tui
class TRealInputLine;

class TApertureEditDialog : public tui::Dialog {
 public:
  /// Sizes are in mil when `inMil` (their ranges too), else in millimetres.
  explicit TApertureEditDialog(bool inMil);

  /// Name, SizeX, SizeY and Shape into the controls; sizes in the dialog's unit.
  void SetData(const TAperture& rec);
  /// The controls' sizes and shape into `rec` (its name and D-code stay).
  void GetData(TAperture& rec) const;

 private:
  tui::InputLine* name_;
  TRealInputLine* sizeX_;
  TRealInputLine* sizeY_;
  tui::RadioButtons* shape_;
};

/// The edit dialog for the display unit `inMil`, at its place on the desktop.
std::unique_ptr<TApertureEditDialog> NewApertureDialog(bool inMil);

}  // namespace kovran
