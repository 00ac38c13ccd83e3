// The panel's globals: the converted pieces, their count, the placed boards, and the
// reset that ends a panel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panel/panel_piece.h"

namespace kovran {

class TRecordCollection;

/// The converted pieces: TPanelPiece records (115 bytes) ordered by FileName as text,
/// duplicate keys allowed. Null until the first panel conversion succeeds.
extern std::unique_ptr<TRecordCollection> PanelPieces;

/// The number of the last piece recorded (or tried) since the start or the last
/// ResetPanel; the next piece file gets the extension ".N" followed by PanelCount + 1.
extern std::uint16_t PanelCount;

/// PanelCount + 1: the number of the piece a panel conversion starting now makes.
int NextPieceNumber();

/// One placed board as the panel output reads it: the piece as placed (Width and
/// Height its cells in mm, PosX and PosY its lower-left corner on the sheet, Rotated)
/// and the piece's own size as it stands in PanelPieces.
struct TPlacedBoard {
  TPanelPiece Piece;
  double OrigWidth = 0.0;   // mm, without margins
  double OrigHeight = 0.0;  // mm
};

/// The placed boards, in the order of placing. The panel windows derive the real
/// collection of board windows from it; destroying it destroys every board window,
/// which leaves the desktop. Null until the first board is placed; it stays, possibly
/// empty, when boards are taken off.
class TPanelLayout {
 public:
  virtual ~TPanelLayout() = default;
  /// Every placed board as it stands now, in the order of placing.
  virtual std::vector<TPlacedBoard> Boards() const = 0;
};
extern std::unique_ptr<TPanelLayout> PanelLayout;

/// PanelCount := the piece's Number, then creates PanelPieces when it does not exist yet
/// and inserts `piece`. False when no memory is left for the record; nothing is
/// inserted then, and the number stays used up all the same.
bool RecordPanelPiece(const TPanelPiece& piece);

/// The piece at `index` of PanelPieces (0 ≤ index < its Count()).
TPanelPiece PanelPieceAt(std::size_t index);

/// Deletes the piece file `name`, ignoring every failure. Only a regular file or a
/// symbolic link is deleted: a device or a directory put in its place stays.
void DeletePieceFile(const std::string& name);

/// Frees PanelLayout (its board windows go), deletes every piece file named in
/// PanelPieces (a failure, a file already gone included, is ignored), frees
/// PanelPieces and sets PanelCount to 0. Piece files are scratch files: they live at
/// most until the program ends.
void ResetPanel();

}  // namespace kovran
