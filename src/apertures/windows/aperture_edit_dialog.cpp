/*
 * Builds a dialog around one aperture and moves its values in and out. Insert takes over each
 * control and returns a plain pointer, so the members do not own what they point to. A caller
 * fills the controls with SetData and takes the values back with GetData; neither converts units,
 * so the record must already be in the unit given to the constructor.
 */
#include "apertures/windows/aperture_edit_dialog.h"

#include "platform/tui/button.h"
#include "platform/tui/cluster.h"
#include "platform/tui/commands.h"
#include "platform/tui/input_line.h"
#include "platform/tui/static_text.h"
#include "ui/windows/validated_input_lines.h"

namespace kovran {

using tui::Rect;

TApertureEditDialog::TApertureEditDialog(bool inMil) : Dialog(Rect(19, 2, 60, 22), " Ändere D-Code ") {
  name_ = Insert(std::make_unique<tui::InputLine>(Rect(11, 2, 23, 3), 10));
  name_->RemoveOptions(tui::ofSelectable);  // it only shows the D-code
  Insert(std::make_unique<tui::Label>(Rect(1, 2, 10, 3), "~D~-Code", name_));
  // The limits are set per unit and are not exact conversions: 1200 mil are 30.48 mm, while the
  // other range ends at 30.
  sizeX_ = Insert(inMil ? std::make_unique<TRealInputLine>(Rect(11, 4, 23, 5), 10, 0.5, 1200.0)
                        : std::make_unique<TRealInputLine>(Rect(11, 4, 23, 5), 10, 0.025, 30.0));
  Insert(std::make_unique<tui::Label>(Rect(1, 4, 10, 5), "~G~röße-X", sizeX_));
  // Zero is allowed, unlike for X, because shapes without a second size carry SizeY 0.
  sizeY_ = Insert(std::make_unique<TRealInputLine>(Rect(11, 6, 23, 7), 10, 0.0, inMil ? 1200.0 : 30.0));
  Insert(std::make_unique<tui::Label>(Rect(1, 6, 10, 7), "~B~reite-Y", sizeY_));
  // The indices are the shape codes.
  shape_ = Insert(std::make_unique<tui::RadioButtons>(
      Rect(11, 8, 26, 16), std::vector<std::string>{"~R~und", "~A~chteck", "~Q~uadrat", "~R~echteck",
                                                    "~P~asser", "~I~solation", "~T~hermal", "~O~val"}));
  Insert(std::make_unique<tui::Label>(Rect(1, 8, 10, 9), "~F~orm", shape_));
  Insert(std::make_unique<tui::Button>(Rect(5, 17, 17, 19), "~O~k", tui::cmOK, tui::bfDefault));
  Insert(std::make_unique<tui::Button>(Rect(23, 17, 35, 19), "Abbruch", tui::cmCancel, tui::bfNormal));
  SelectFirst();
}

void TApertureEditDialog::SetData(const TAperture& rec) {
  name_->SetText(rec.NameText());
  sizeX_->SetValue(rec.SizeX);
  sizeY_->SetValue(rec.SizeY);
  shape_->SetValue(static_cast<std::uint16_t>(rec.Shape));
  sizeX_->Focus();
}

void TApertureEditDialog::GetData(TAperture& rec) const {
  rec.SizeX = sizeX_->Value();
  rec.SizeY = sizeY_->Value();
  rec.Shape = static_cast<ApertureShape>(shape_->Value());
}

std::unique_ptr<TApertureEditDialog> NewApertureDialog(bool inMil) {
  return std::make_unique<TApertureEditDialog>(inMil);
}

}  // namespace kovran
