// An extended Gerber file judged by a real reader: rendered by gerbv at a resolution into
// a grey picture, and two pictures compared edge by edge after aligning them.
#pragma once

#include <string>

#include "support/ghostscript.h"

namespace kovran::test {

struct GerbvResult {
  int ExitCode = -1;
  std::string Log;  // everything gerbv printed: a warning about the file shows here
  GrayPage Picture;
  /// gerbv ended with 0 and printed nothing.
  bool Clean() const { return ExitCode == 0 && Log.empty(); }
};

/// gerbv -x png -D dpi with a white background and black artwork, read back as grey.
GerbvResult RenderGerber(const std::string& gerberFile, int dpi);

/// The pictures laid over each other by their dark boxes (and the best shift of a pixel
/// around that): "" when every dark pixel of each has a dark pixel of the other within
/// `pixels`, and the same for the light pixels inside the boxes; otherwise where not.
std::string EdgesDifferBeyond(const GrayPage& a, const GrayPage& b, int pixels);

}  // namespace kovran::test
