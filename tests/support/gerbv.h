// A Gerber file judged by a peer reader: rendered by gerbv into a monochrome picture.
#pragma once

#include <string>

#include "support/picture.h"

namespace kovran::test {

struct GerbvResult {
  int ExitCode = -1;
  std::string Log;  // everything gerbv printed: its warnings about the file
  Bitmap Picture;   // the image cropped by gerbv to its artwork plus a border
  /// gerbv ended with 0, printed nothing and wrote a picture. (It ends with 0 also
  /// for a file it could not read or a D-code it does not know, and only says so.)
  bool Clean() const;
};

/// Renders `gerberFile` at `dpi`, black artwork on white, headless (gerbv -x png).
GerbvResult RenderGerber(const std::string& gerberFile, int dpi);

}  // namespace kovran::test
