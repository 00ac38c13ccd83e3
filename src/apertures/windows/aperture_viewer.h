// The aperture viewer: a desktop window that lists the records of a D-code table file,
// scrolled by its two scroll bars.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/tui/scroller.h"
#include "platform/tui/window.h"

namespace kovran {

/// Draws the viewer's lines, from the scroller's offsets on; rows and columns behind
/// the lines stay blank.
class TLineScroller : public tui::Scroller {
 public:
  /// `lines` must outlive the scroller (the viewer owns both).
  TLineScroller(const tui::Rect& bounds, tui::ScrollBar* hScrollBar, tui::ScrollBar* vScrollBar,
                const std::vector<std::string>& lines);

  void Draw(tui::Canvas& canvas) override;

 private:
  const std::vector<std::string>& lines_;
};

/// An ordinary, non-modal window titled with the file name: moved, sized, zoomed and
/// closed like every desktop window. Its lines are read once, when it is made, in the
/// display unit of that moment.
class TApertureViewer : public tui::Window {
 public:
  /// The scroll area is 128 columns wide and one row per line high.
  static constexpr int kScrollWidth = 128;

  TApertureViewer(const tui::Rect& bounds, std::string fileName);

  const std::vector<std::string>& Lines() const { return lines_; }
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  std::vector<std::string> lines_;
};

/// Opens a viewer on `fileName` at (5, 3, 70, 16) of the desktop of the running
/// application, in front of the other windows; nothing without one.
void ShowApertureFile(std::string_view fileName);

}  // namespace kovran
