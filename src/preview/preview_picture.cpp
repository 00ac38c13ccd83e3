/*
 * Owns a cairo surface and its context, maps board millimetres to dots for a view and hands the
 * pixels on as braille cells. Painting belongs between Begin and End, and the dots are to be read
 * after End.
 */
#include "preview/preview_picture.h"

#include <cairo.h>

#include <algorithm>

#include "preview/preview_view.h"

namespace kovran {

PreviewPicture::PreviewPicture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  // Leaves context_ null, which Failed, Begin, End and Dots go by; the destructor still releases
  // the surface.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return;
  cairo_t* cr = cairo_create(surface_);
  if (cairo_status(cr) == CAIRO_STATUS_SUCCESS)
    context_ = cr;
  else
    cairo_destroy(cr);
}

PreviewPicture::~PreviewPicture() {
  if (context_ != nullptr) cairo_destroy(context_);
  cairo_surface_destroy(surface_);
}

void PreviewPicture::Begin(const PreviewView& view) {
  if (context_ == nullptr) return;
  cairo_t* cr = context_;
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  // Dots = (board - centre) × scale about the picture's middle, y downwards.
  cairo_translate(cr, view.Width() / 2.0, view.Height() / 2.0);
  cairo_scale(cr, view.DotsPerMm(), -view.DotsPerMm());
  // Cairo applies the transformation set last first: centre, scale, then middle. In a view of 80
  // by 40 dots at 4 per mm, centred on (10, 5), board point (11, 6) lands on dot (44, 16).
  cairo_translate(cr, -view.CenterX(), -view.CenterY());
}

void PreviewPicture::End() {
  if (context_ != nullptr) cairo_surface_flush(surface_);
}

DotPicture PreviewPicture::Dots() const {
  if (context_ == nullptr) return {};
  // ARGB32 rows are whole 32-bit pixels.
  return {reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_)), width_, height_,
          cairo_image_surface_get_stride(surface_) / 4};
}

std::vector<PictureCell> PreviewPicture::Cells(int columns, int rows) const {
  return CellsOf(Dots(), columns, rows);
}

}  // namespace kovran
