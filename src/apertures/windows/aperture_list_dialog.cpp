/*
 * Shows the apertures of a table as a modal list and lets the user edit them one at a time. The
 * dialog works on records loaded from the table, and Valid decides what each closing command does:
 * editing and unit switching are carried out there and then refuse the close, while OK stores the
 * list. Sizes stay in mm inside the records; mil exists only in the display and during an edit.
 * The unit is the shared Settings.ApertureUnit, which the list lines, the label and the edit
 * dialog all follow.
 */
#include "apertures/windows/aperture_list_dialog.h"

#include <cmath>
#include <memory>

#include "apertures/aperture_list_line.h"
#include "apertures/aperture_table.h"
#include "apertures/fixed_apertures.h"
#include "apertures/windows/aperture_edit_dialog.h"
#include "platform/tui/application.h"
#include "platform/tui/button.h"
#include "platform/tui/commands.h"
#include "platform/tui/scroll_bar.h"
#include "platform/tui/static_text.h"
#include "platform/tui/text.h"
#include "settings/settings.h"
#include "ui/user_interface.h"

namespace kovran {

namespace {

using tui::Rect;

bool InMil() { return Settings.ApertureUnit == 1; }

// Both texts are 15 characters: the toggle writes the label's text over in place.
constexpr const char* kMmLabel = "~D~-Codes (mm) ";
constexpr const char* kMilLabel = "~D~-Codes (mil)";
constexpr std::string_view kFixedApertureText =
    "Die Blende %S ist in der Gerber-Datei festgelegt\rund kann nicht geändert werden.";

/// A size in mm as whole half mils.
double ToHalfMils(double mm) { return std::round(2.0 * mm / kMmPerMil) * 0.5; }

}  // namespace

TApertureListBox::TApertureListBox(const tui::Rect& bounds, tui::ScrollBar* vScrollBar,
                                   const FixedApertures* fixed)
    : TRecordListBox(bounds, TAperture::kRecordSize, kkString, 1, vScrollBar), fixed_(fixed) {}

// An aperture found in fixed_ is shown as its name and fixed text; without a fixed table, or
// without an entry for its D-code, the usual line in the current unit is built.
std::string TApertureListBox::RecordText(std::span<const std::uint8_t> record, int maxWidth) const {
  const TAperture rec = TAperture::Decode(record);
  const std::string* text = fixed_ != nullptr ? fixed_->Find(rec.DCode) : nullptr;
  const std::u32string line = tui::Decode(text != nullptr ? rec.NameText() + " :  " + *text
                                                          : ApertureListLine(rec, Settings.ApertureUnit));
  // The cut is made on decoded characters, so an umlaut counts as one and is not split; a negative
  // maxWidth gives an empty text.
  return tui::Encode(line.substr(0, static_cast<std::size_t>(std::max(0, maxWidth))));
}

TApertureListDialog::TApertureListDialog(TApertureTable& source, std::string title,
                                         const FixedApertures* fixed)
    : TRecordListDialog(Rect(8, 1, 62, 20), TAperture::kRecordSize, &source, std::move(title)),
      fixed_(fixed) {
  // The bar is inserted before the list and the list before the label, as each later view takes a
  // pointer to the earlier one.
  auto* bar = Insert(std::make_unique<tui::ScrollBar>(Rect(36, 3, 37, 16)));
  ListBox = Insert(std::make_unique<TApertureListBox>(Rect(3, 3, 36, 16), bar, fixed));
  unitLabel_ =
      Insert(std::make_unique<tui::Label>(Rect(2, 2, 16, 3), InMil() ? kMilLabel : kMmLabel, ListBox));
  Insert(std::make_unique<tui::Button>(Rect(38, 3, 50, 5), "~Ä~ndern", cmEditRecord, tui::bfDefault));
  Insert(std::make_unique<tui::Button>(Rect(38, 6, 50, 8), "O~K~", tui::cmOK, tui::bfNormal));
  Insert(std::make_unique<tui::Button>(Rect(38, 9, 50, 11), "Zoll-mm", cmToggleUnits, tui::bfNormal));
  Insert(std::make_unique<tui::Button>(Rect(38, 12, 50, 14), "Abbruch", tui::cmCancel, tui::bfNormal));
  SelectFirst();
  LoadList();
}

void TApertureListDialog::HandleEvent(tui::Event& event) {
  TRecordListDialog::HandleEvent(event);
  if (event.what == tui::evCommand && event.command == cmToggleUnits) {
    // Ending the modal run hands the command to Valid, which toggles the unit and returns false,
    // so the dialog goes on.
    EndModal(event.command);
    ClearEvent(event);
  }
}

bool TApertureListDialog::Valid(std::uint16_t command) {
  if (command == tui::cmValid) return true;
  // The base class can veto first; only then is a record edited, the list stored or the unit
  // switched.
  if (!TRecordListDialog::Valid(command)) return false;
  switch (command) {
    case cmEditRecord:
      EditFocused();
      return false;
    case tui::cmOK:
      StoreList();
      return true;
    case cmToggleUnits:
      ToggleUnits();
      return false;
    default:
      return true;
  }
}

void TApertureListDialog::EditFocused() {
  const std::vector<std::uint8_t> buffer = GetData();
  tui::Application* app = App();
  // An empty buffer means there is no record to edit.
  if (buffer.empty() || app == nullptr) return;
  TAperture rec = TAperture::Decode(buffer);
  if (fixed_ != nullptr && fixed_->Find(rec.DCode) != nullptr) {
    UI().MessageBox(FormatMessage(kFixedApertureText, rec.NameText()), MessageKind::Information, mbOK);
    return;
  }
  // Read once, so that the conversion back after the dialog matches the one before it.
  const bool mil = InMil();
  if (mil) {
    // The edit dialog gets mil in steps of a half: 1 mm is 39.37 mil, doubled 78.74, rounded 79,
    // halved 39.5. Accepting that value unchanged stores 1.0033 mm.
    rec.SizeX = ToHalfMils(rec.SizeX);
    rec.SizeY = ToHalfMils(rec.SizeY);
  }
  std::unique_ptr<TApertureEditDialog> dialog = NewApertureDialog(mil);
  dialog->SetData(rec);
  // Abbruch keeps the record as it was, unrounded, and the list unmodified.
  if (app->ExecView(*dialog) == tui::cmCancel) return;
  dialog->GetData(rec);
  if (mil) {
    rec.SizeX *= kMmPerMil;
    rec.SizeY *= kMmPerMil;
  }
  SetData(rec.Encode());
  // Set after every accepted edit, without comparing old and new values.
  Modified = true;
  Invalidate();
}

void TApertureListDialog::ToggleUnits() {
  // Any value other than 1 counts as mm and so becomes 1. The setting must change before the label
  // is set, because InMil reads it.
  Settings.ApertureUnit = InMil() ? 0 : 1;
  unitLabel_->SetText(InMil() ? kMilLabel : kMmLabel);
  Invalidate();
}

}  // namespace kovran
