// TBoardLayout: PanelLayout as the board windows on the desktop, in the order of placing.
#pragma once

#include <vector>

#include "panel/panel_model.h"

namespace kovran {

class TBoardWindow;

/// Holds the windows, which the desktop owns. Freeing the layout destroys every board
/// window (each first lets go of the layout) and so takes it off the desktop.
class TBoardLayout : public TPanelLayout {
 public:
  TBoardLayout() = default;
  ~TBoardLayout() override;
  TBoardLayout(const TBoardLayout&) = delete;
  TBoardLayout& operator=(const TBoardLayout&) = delete;

  std::vector<TPlacedBoard> Boards() const override;

  void Append(TBoardWindow& window) { windows_.push_back(&window); }
  /// Takes `window` out without destroying it (its destructor calls this).
  void Forget(const TBoardWindow& window);
  const std::vector<TBoardWindow*>& Windows() const { return windows_; }

 private:
  std::vector<TBoardWindow*> windows_;
};

/// PanelLayout as a TBoardLayout, created when there is none yet.
TBoardLayout& BoardLayout();

}  // namespace kovran
