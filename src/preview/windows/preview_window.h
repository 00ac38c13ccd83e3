// The preview on the desktop: TPreviewWindow, a window titled with the Gerber file,
// and TPicturePane, its interior, which shows the board's picture in braille cells.
#pragma once

#include <memory>
#include <vector>

#include "platform/tui/window.h"
#include "preview/braille_cells.h"
#include "preview/preview_view.h"

namespace kovran {

class TPreviewConverter;

/// The picture of the converter's last view, in colour (tracks and pads apart) on
/// black. "+" and "-" zoom about the middle, the cursor keys move the board by a
/// quarter of the pane, Home fits it in again; the mouse moves it by dragging and by
/// the wheel (two rows a notch). Moves are whole cells, so what stays in sight keeps its
/// dots. Every new view and every new size is one drawing pass of the converter.
class TPicturePane : public tui::View {
 public:
  /// The converter has made its first picture for a pane of the bounds' size.
  TPicturePane(const tui::Rect& bounds, TPreviewConverter& converter);

  void Draw(tui::Canvas& canvas) override;
  void HandleEvent(tui::Event& event) override;
  /// A new size keeps the middle and the scale and paints the picture afresh.
  void ChangeBounds(const tui::Rect& bounds) override;

  /// The attributes of track and pad cells in the current screen mode.
  tui::Attr InkColor(CellInk ink) const;

 private:
  /// Shows View: the converter paints it, or keeps the last picture when it cannot.
  void ShowView(const PreviewView& view);
  /// Moves the board with the mouse while the button is held: the picture follows
  /// cell by cell and is painted afresh when the button is let go.
  void Drag(tui::Event& event);

  TPreviewConverter& converter_;
  std::vector<PictureCell> cells_;
  tui::Point cellsSize_;
  tui::Point dragShift_;  // cells the last picture is drawn moved by, during a drag
};

/// An ordinary desktop window: moved, sized, zoomed and closed (Alt-F3) like the
/// others. It owns the converter, and so the Gerber file stays open while it shows.
class TPreviewWindow : public tui::Window {
 public:
  /// Its interior is the picture size the converter's first picture was made for
  /// (PictureSize).
  TPreviewWindow(const tui::Rect& bounds, std::unique_ptr<TPreviewConverter> converter);
  ~TPreviewWindow() override;

  /// The dots of the picture inside a window of Bounds.
  static tui::Point PictureSize(const tui::Rect& bounds);

 protected:
  /// The frame with the keys of the pane on its bottom edge.
  void DrawFrame(tui::Canvas& canvas) override;

 private:
  std::unique_ptr<TPreviewConverter> converter_;
};

}  // namespace kovran
