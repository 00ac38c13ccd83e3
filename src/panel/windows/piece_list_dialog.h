// " Vorhandene Nutzen ": the converted pieces, one of which the user chooses to place.
#pragma once

#include <string>

#include "panel/panel_piece.h"
#include "ui/windows/record_list_box.h"
#include "ui/windows/record_list_dialog.h"

namespace kovran {

/// One line per piece: its file's name and extension in 12 characters, then its size
/// with both margins, "  102 *    51 mm".
class TPieceListBox : public TRecordListBox {
 public:
  TPieceListBox(const tui::Rect& bounds, tui::ScrollBar* vScrollBar);
  std::string RecordText(std::span<const std::uint8_t> record, int maxWidth) const override;
};

/// Over copies of PanelPieces (which must exist); "~W~ählen" or a double click ends it
/// with cmEditRecord and the focused piece in ChosenPiece, Abbruch with an empty one.
class TPieceListDialog : public TRecordListDialog {
 public:
  TPieceListDialog();
  bool Valid(std::uint16_t command) override;

  TPanelPiece ChosenPiece;
};

}  // namespace kovran
