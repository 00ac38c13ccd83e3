/*
 * Derives the picture's page size, origin and inverse box from the PostScript page set-up, and
 * sets the cairo matrix that takes drawing units to that page.
 */
#include "pictures/picture_page.h"

#include <cmath>

#include "settings/settings.h"

namespace kovran {

namespace {

constexpr double kDrawingUnitMm = 0.0127;

/// As the page prints its numbers: rounded half away from zero.
double Whole(double x) { return std::round(x); }

}  // namespace

PicturePage PictureOfPage(const TPsPageSetup& page, const TSettings& settings) {
  PicturePage picture;
  picture.WidthMm = Whole(page.PageWidth / kPointMm) * kPointMm;
  picture.HeightMm = Whole(page.PageHeight / kPointMm) * kPointMm;
  picture.Mirrored = (settings.PsOptions & 2) != 0;
  picture.Inverse = (settings.PsOptions & 1) != 0;
  // Mirroring turns x to the left, so the origin moves to the board's right edge.
  picture.OriginXMm = Whole(picture.Mirrored ? page.BoardWidth + page.ShiftX : page.ShiftX);
  picture.OriginYMm = Whole(page.ShiftY);
  const double m = settings.PsMargin * kMmToDrawingUnits;
  picture.BoxLeft = picture.BoxBottom = Whole(-m);
  picture.BoxWidth = Whole(2.0 * m + page.BoardWidth * kMmToDrawingUnits);
  picture.BoxHeight = Whole(2.0 * m + page.BoardHeight * kMmToDrawingUnits);
  return picture;
}

// The last call acts first on a point. With a height of 297 mm and OriginYMm 10, y = 1000 becomes
// 12.7, then 22.7, then 274.3 mm from the top.
void SetDrawingMatrix(cairo_t* cr, const PicturePage& page, double unitsPerMm) {
  cairo_identity_matrix(cr);
  cairo_scale(cr, unitsPerMm, unitsPerMm);
  // Millimetres up from the lower-left corner, as the page counts them.
  cairo_translate(cr, 0.0, page.HeightMm);
  cairo_scale(cr, 1.0, -1.0);
  cairo_translate(cr, page.OriginXMm, page.OriginYMm);
  if (page.Mirrored) cairo_scale(cr, -1.0, 1.0);
  cairo_scale(cr, kDrawingUnitMm, kDrawingUnitMm);
}

}  // namespace kovran
