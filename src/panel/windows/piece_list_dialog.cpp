/*
 * Lists the converted pieces and hands the chosen one back decoded. The list works on raw records:
 * RecordText decodes one for each line it is asked for, and Valid decodes the focused one when the
 * dialog is about to end. The caller reads ChosenPiece after the dialog has run, so Valid must
 * have filled it before it returns true for cmEditRecord.
 */
#include "panel/windows/piece_list_dialog.h"

#include <cmath>
#include <memory>

#include "core/number_text.h"
#include "panel/panel_model.h"
#include "panel/panel_sheet.h"
#include "platform/os/dos_files.h"
#include "platform/tui/button.h"
#include "platform/tui/commands.h"
#include "platform/tui/scroll_bar.h"
#include "platform/tui/static_text.h"
#include "platform/tui/text.h"
#include "ui/record_collection.h"

namespace kovran {

namespace {

using tui::Rect;

// Counts characters, not bytes, so an umlaut in a file name is neither split nor counted twice; a
// negative count gives an empty text.
std::string FirstChars(const std::string& text, int count) {
  const std::u32string wide = tui::Decode(text);
  return tui::Encode(wide.substr(0, static_cast<std::size_t>(std::max(0, count))));
}

}  // namespace

TPieceListBox::TPieceListBox(const tui::Rect& bounds, tui::ScrollBar* vScrollBar)
    : TRecordListBox(bounds, TPanelPiece::kRecordSize, kkString, 1, vScrollBar) {}

std::string TPieceListBox::RecordText(std::span<const std::uint8_t> record, int maxWidth) const {
  TPanelPiece::Record bytes{};
  // Copies no more than either side holds; a shorter record leaves the rest zero.
  std::copy_n(record.begin(), std::min(record.size(), bytes.size()), bytes.begin());
  const TPanelPiece piece = TPanelPiece::Decode(bytes);
  const SplitName name = FSplit(piece.FileName);
  // Padding by 14 blanks before the cut to 12 keeps the size column aligned for short names too. A
  // piece of 100 by 49 mm with a margin of 1 mm reads 102 * 51, the margin counting on both sides.
  const std::string line = FirstChars(name.Name + name.Ext + std::string(14, ' '), 12) + " " +
                           FixedText(std::fabs(2.0 * piece.Margin + piece.Width), 5, 0) + " * " +
                           FixedText(std::fabs(2.0 * piece.Margin + piece.Height), 5, 0) + " mm";
  return FirstChars(line, maxWidth);
}

TPieceListDialog::TPieceListDialog()
    : TRecordListDialog(Rect(8, 1, 62, 20), TPanelPiece::kRecordSize, PanelPieces.get(),
                        " Vorhandene Nutzen ") {
  auto* bar = Insert(std::make_unique<tui::ScrollBar>(Rect(36, 3, 37, 16)));
  // Created before the label, which takes ListBox as its partner.
  ListBox = Insert(std::make_unique<TPieceListBox>(Rect(3, 3, 36, 16), bar));
  Insert(std::make_unique<tui::Label>(Rect(2, 2, 16, 3), "~N~utzen", ListBox));
  Insert(std::make_unique<tui::Button>(Rect(38, 3, 50, 5), "~W~ählen", cmEditRecord, tui::bfDefault));
  Insert(std::make_unique<tui::Button>(Rect(38, 6, 50, 8), "Abbruch", tui::cmCancel, tui::bfNormal));
  SelectFirst();
  LoadList();
  TakeSheetHeight();
}

bool TPieceListDialog::Valid(std::uint16_t command) {
  // Answered before the base class is asked and without touching ChosenPiece.
  if (command == tui::cmValid) return true;
  if (!TRecordListDialog::Valid(command)) return false;
  if (command == cmEditRecord) {
    const std::vector<std::uint8_t> focused = GetData();
    if (focused.size() != TPanelPiece::kRecordSize) return false;  // an empty list offers nothing
    TPanelPiece::Record bytes{};
    std::copy(focused.begin(), focused.end(), bytes.begin());
    ChosenPiece = TPanelPiece::Decode(bytes);
    return true;
  }
  if (command == tui::cmCancel) {
    // Overwrites an earlier choice, so a cancelled dialog leaves no piece behind in ChosenPiece.
    ChosenPiece = TPanelPiece::Decode(TPanelPiece::Record{});
    return true;
  }
  // Other commands are refused even when the base class has accepted them.
  return false;
}

}  // namespace kovran
