/*
 * Tracks the board windows by plain pointers and copies their state out for the panel output. The
 * link runs both ways: a window that closes removes its own entry through Forget, while the
 * layout's destructor cuts the link first and then destroys the windows.
 */
#include "panel/windows/board_layout.h"

#include <algorithm>

#include "panel/windows/board_window.h"
#include "platform/tui/group.h"

namespace kovran {

TBoardLayout::~TBoardLayout() {
  const std::vector<TBoardWindow*> windows = std::move(windows_);
  windows_.clear();
  for (TBoardWindow* window : windows) {
    // Must precede the destruction, or ~TBoardWindow would call Forget on the layout being
    // destroyed.
    window->PanelRef = nullptr;
    if (tui::Group* desktop = window->Owner())
      desktop->Destroy(*window);
    else
      delete window;
  }
}

std::vector<TPlacedBoard> TBoardLayout::Boards() const {
  std::vector<TPlacedBoard> boards;
  boards.reserve(windows_.size());
  for (const TBoardWindow* window : windows_)
    boards.push_back({window->Piece, window->OrigWidth, window->OrigHeight});
  return boards;
}

void TBoardLayout::Forget(const TBoardWindow& window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), &window), windows_.end());
}

TBoardLayout& BoardLayout() {
  // The only layout the program creates is this one: the panel windows make it.
  if (PanelLayout == nullptr) PanelLayout = std::make_unique<TBoardLayout>();
  return static_cast<TBoardLayout&>(*PanelLayout);
}

}  // namespace kovran
