// " Verwendete D-Codes ": the list of the apertures a Gerber file uses, shown in mm or
// mil, each editable in " Ändere D-Code ".
#pragma once

#include <cstdint>
#include <string>

#include "ui/windows/record_list_box.h"
#include "ui/windows/record_list_dialog.h"

namespace kovran {

namespace tui {
class Label;
}
class TApertureTable;
struct FixedApertures;

/// Switches the list between millimetres and mil.
inline constexpr std::uint16_t cmToggleUnits = 3006;

/// One line per aperture, in the unit of ApertureUnit; a fixed one by its text.
class TApertureListBox : public TRecordListBox {
 public:
  TApertureListBox(const tui::Rect& bounds, tui::ScrollBar* vScrollBar,
                   const FixedApertures* fixed = nullptr);
  std::string RecordText(std::span<const std::uint8_t> record, int maxWidth) const override;

 private:
  const FixedApertures* fixed_;
};

/// Edits copies of the records of `source`; only OK writes them back. Modified tells
/// whether an aperture was edited. The Fixed apertures (not owned) are shown by their
/// text and refused for editing.
class TApertureListDialog : public TRecordListDialog {
 public:
  TApertureListDialog(TApertureTable& source, std::string title, const FixedApertures* fixed = nullptr);

  bool Modified = false;

  /// cmToggleUnits also ends the modal run, for the validation to take.
  void HandleEvent(tui::Event& event) override;
  /// cmEditRecord edits the focused aperture and cmToggleUnits switches the unit, both
  /// keeping the dialog open; OK stores the list back.
  bool Valid(std::uint16_t command) override;

 private:
  void EditFocused();
  void ToggleUnits();

  tui::Label* unitLabel_;
  const FixedApertures* fixed_;
};

}  // namespace kovran
