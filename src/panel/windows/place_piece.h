// Placing a converted piece on the panel: the choice in " Vorhandene Nutzen " and the
// board window at the first free place.
#pragma once

#include "panel/panel_piece.h"

namespace kovran {

namespace tui {
class Application;
}

/// The command "~P~lazieren": the piece list over PanelPieces, run modally; a chosen
/// piece is placed by PlaceBoard.
void PlacePiece(tui::Application& app);

/// Places one copy of `listed` (a piece as it stands in PanelPieces) as a board window
/// on the desktop of `app`, at the first free place, and appends it to PanelLayout
/// (created when there is none). Too little memory: "Zu wenig Speicher , Nutzen
/// ungültig " and nothing is placed. A board taller than the film: "Nutzen zu groß ",
/// and it is placed at the top left anyway.
void PlaceBoard(tui::Application& app, const TPanelPiece& listed);

}  // namespace kovran
