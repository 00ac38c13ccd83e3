// PicturePage: the PostScript page's geometry for a picture of it: the page box, the
// drawing's place on it (mirrored or not) and the black box of inverse output.
#pragma once

#include <cairo.h>

#include "writers/ps_page.h"

namespace kovran {

struct TSettings;

/// What the page's header makes of its set-up, in the numbers it writes: the page box in
/// whole points, the board's corner in whole millimetres, the drawing unit of 0.0127 mm.
/// The photoplotter correction is the film plotter's own and stays out of a picture.
struct PicturePage {
  double WidthMm = 0.0;  // the page box, whole points in millimetres
  double HeightMm = 0.0;
  double OriginXMm = 0.0;  // the drawing's origin, from the lower-left corner of the page
  double OriginYMm = 0.0;
  bool Mirrored = false;  // the drawing runs from right to left from its origin
  bool Inverse = false;
  // Inverse output: the black box around the board and its margin, drawing units.
  double BoxLeft = 0.0;
  double BoxBottom = 0.0;
  double BoxWidth = 0.0;
  double BoxHeight = 0.0;
};

/// The picture of the page the PostScript writer sets up for the same board.
PicturePage PictureOfPage(const TPsPageSetup& page, const TSettings& settings);

/// Sets the context's matrix so that drawing units reach the device at their place on
/// the page, for a device of UnitsPerMm units per millimetre whose origin is the page's
/// upper-left corner and whose Y runs down (an image, or points of a vector page).
void SetDrawingMatrix(cairo_t* cr, const PicturePage& page, double unitsPerMm);

}  // namespace kovran
