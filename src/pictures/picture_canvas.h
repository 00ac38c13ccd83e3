// PictureCanvas: the cairo surface of one picture of a page (a PNG image, an SVG or a
// PDF page) over the output file it is written to, with the page's paper and ink.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string_view>

#include "pictures/cairo_painter.h"
#include "pictures/picture_page.h"

namespace kovran {

class TTextFile;

enum class PictureFormat : std::uint8_t { Png, Svg, Pdf };

/// PNG images are drawn at this resolution ...
inline constexpr double kPngDpi = 600.0;
/// ... with at most this many pixels on a side (cairo's image limit) and in all (a byte
/// each): a larger page (a film longer than 58 cm) is drawn at the resolution that fits.
inline constexpr double kMaxPngSide = 32767.0;
inline constexpr double kMaxPngPixels = 100e6;

/// The resolution of a page's PNG: kPngDpi, or the whole dpi that keeps it to the limits.
double PngDpi(double widthMm, double heightMm);

/// A PNG is a black-and-white image without grey edges, as a photoplotter exposes it,
/// held whole while it is drawn (a byte a pixel: 35 MB for A4, at most 100 MB) and
/// written as 8-bit grey at Finish; SVG and PDF are one vector page in points, which
/// cairo keeps whole until Finish writes it (its memory grows with the drawing). The
/// paper is white and the artwork black, or for inverse output white on the page's
/// black box, which the canvas paints at the start; the sources paint the artwork
/// ("ink") over what lies beneath and the film beneath it (holes, clear polarity) in
/// its place.
class PictureCanvas {
 public:
  /// Title names the document inside a PDF.
  PictureCanvas(PictureFormat format, const PicturePage& page, TTextFile& output, std::string_view title);
  ~PictureCanvas();
  PictureCanvas(const PictureCanvas&) = delete;
  PictureCanvas& operator=(const PictureCanvas&) = delete;

  /// The context, its matrix from drawing units to the page set.
  cairo_t* Context() const { return cr_; }
  /// Tracks and pads in the artwork's colour, the background in the film's.
  PaintSources Sources() const;
  /// The resolution of a PNG (kPngDpi, or less for a very long film); 72 for a vector page.
  double Dpi() const { return dpi_; }
  /// Writes the picture to the output (a vector page is written by the output's stream
  /// as it is finished). The first failure of the surface or context, or success.
  cairo_status_t Finish();
  cairo_status_t Status() const;

 private:
  void PaintPage(const PicturePage& page);
  /// The image with its pixels turned (opaque black), and as it stands.
  cairo_status_t WritePng();
  cairo_status_t WritePngAsItStands();

  PictureFormat format_;
  TTextFile& output_;
  double dpi_ = 72.0;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  cairo_pattern_t* black_ = nullptr;
  cairo_pattern_t* white_ = nullptr;
  PaintSource ink_;
  PaintSource film_;
  bool opaqueIsWhite_ = false;  // an inverse page's image
};

}  // namespace kovran
