// PreviewPicture: the picture of a preview, its dots in memory, painted by cairo
// (tracks and pads in colour channels of their own) and read back as braille cells.
#pragma once

#include <vector>

#include "preview/braille_cells.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace kovran {

class PreviewView;

/// One image surface (cairo's ARGB32) of Width × Height dots; nothing else of the board
/// is kept. A surface that cannot be made leaves the picture Failed: it then has no
/// context to paint on and shows no cells.
class PreviewPicture {
 public:
  PreviewPicture(int width, int height);
  ~PreviewPicture();
  PreviewPicture(const PreviewPicture&) = delete;
  PreviewPicture& operator=(const PreviewPicture&) = delete;

  /// The dots cleared, and the context set to View: board millimetres in, dots out (y
  /// turned downwards). View has the picture's size.
  void Begin(const PreviewView& view);
  /// The painting is over: the surface is flushed for reading.
  void End();

  /// The drawing context, between Begin and End; null when Failed.
  cairo_t* Context() const { return context_; }

  /// The picture as Columns × Rows cells (CellsOf).
  std::vector<PictureCell> Cells(int columns, int rows) const;
  /// The dots themselves; no pixels when Failed.
  DotPicture Dots() const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Failed() const { return context_ == nullptr; }

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* context_ = nullptr;
};

}  // namespace kovran
