// A PostScript file judged by a real interpreter: rendered by Ghostscript (gs -dSAFER)
// into a grey page whose pixels the tests read in millimetres.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/picture.h"

namespace kovran::test {

/// A rectangle in millimetres from the lower-left corner of the page.
struct MmBox {
  double X0 = 0.0;
  double Y0 = 0.0;
  double X1 = 0.0;
  double Y1 = 0.0;
  bool Empty = true;
  double Width() const { return X1 - X0; }
  double Height() const { return Y1 - Y0; }
};

/// 8-bit grey pixels, row 0 at the top of the page; a pixel below 128 is dark.
struct GrayPage {
  static constexpr std::uint8_t kDarkBelow = 128;
  int Width = 0;  // pixels
  int Height = 0;
  double Dpi = 0.0;
  std::vector<std::uint8_t> Pixels;

  double WidthMm() const { return Width / Dpi * 25.4; }
  double HeightMm() const { return Height / Dpi * 25.4; }
  /// Whether the pixel under the point (X, Y) mm is dark; false outside the page.
  bool DarkAt(double xMm, double yMm) const;
  /// Dark pixels whose centres lie in the box (mm).
  long DarkPixelsIn(double x0, double y0, double x1, double y1) const;
  long DarkPixels() const { return DarkPixelsIn(0.0, 0.0, WidthMm(), HeightMm()); }
  /// The smallest box holding every dark pixel (pixel edges, in mm).
  MmBox DarkBox() const;
  /// The same for the light pixels.
  MmBox LightBox() const;
  /// The smallest box holding every light pixel whose centre lies in the box (mm).
  MmBox LightBoxIn(double x0, double y0, double x1, double y1) const;
  /// The area of one pixel in mm².
  double PixelArea() const { return (25.4 / Dpi) * (25.4 / Dpi); }
  /// The dark pixels as a picture cut to their box, placed where they lie on the page
  /// (a page at 1200 dpi is large; its artwork usually is not).
  Bitmap DarkPicture() const;
};

struct GsResult {
  int ExitCode = -1;
  std::string Log;  // everything gs printed
  GrayPage Page;    // the first page
  int Pages = 0;
  /// gs ended with 0, printed no error and made exactly one page.
  bool Clean() const;
};

/// Renders `psFile` at `dpi` with gs -dSAFER -dBATCH -dNOPAUSE into 8-bit grey, edges
/// anti-aliased (so a pixel is dark when the artwork covers about half of it);
/// `extraArgs` come before the file (e.g. "-dFIXEDMEDIA", "-sPAPERSIZE=a4").
GsResult RenderPostScript(const std::string& psFile, int dpi, const std::vector<std::string>& extraArgs = {});

}  // namespace kovran::test
