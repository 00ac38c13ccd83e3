#include "writers/ps_header.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/number_text.h"
#include "settings/settings.h"
#include "writers/ps_page.h"

namespace kovran {

namespace {

std::string Points(double mm) { return IntStr(mm / kPointMm); }

/// The inner hole diameter of the pads in drawing units, as written twice.
std::string InnerDiameter(const TSettings& settings) {
  return IntStr(settings.PsInnerDiameter * kMmToDrawingUnits);
}

bool Inverse(const TSettings& settings) { return (settings.PsOptions & 1) != 0; }
bool Mirrored(const TSettings& settings) { return (settings.PsOptions & 2) != 0; }

// Rounds half away from zero as std::round does, without its library call: every
// primitive line rounds five or six operands. For |x| below 2^31 the truncation fits the
// integer and x minus it is exact, so comparing that fraction with ±0.5 decides exactly.
std::int32_t RoundToInt32(double clamped) {
  auto n = static_cast<std::int64_t>(clamped);
  const double fraction = clamped - static_cast<double>(n);
  if (fraction >= 0.5) ++n;
  if (fraction <= -0.5) --n;
  return static_cast<std::int32_t>(n);  // the clamp's bounds are integers: n stays in range
}

/// A name as the text of a comment line: a control character (CR, LF, form feed, the
/// printer's end-of-job Ctrl-D ...) would end the comment or the job and hand what
/// follows to the interpreter, so each becomes "?". Other bytes stay: inside a comment
/// nothing else is read.
std::string CommentText(std::string_view text) {
  std::string line(text);
  for (char& ch : line) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) ch = '?';
  }
  return line;
}

}  // namespace

char* PutIntStr(char* out, double x) {
  if (std::isnan(x)) {
    *out = '0';
    return out + 1;
  }
  const double clamped = std::clamp(x, double{std::numeric_limits<std::int32_t>::min()},
                                    double{std::numeric_limits<std::int32_t>::max()});
  return std::to_chars(out, out + kMaxIntStr, RoundToInt32(clamped)).ptr;
}

std::vector<std::string> PsHeadLines(std::string_view title, const TPsPageSetup& page) {
  std::vector<std::string> lines = {
      "%!PS-Adobe-2.0",
      PsTitleLine(title),
      "%%Creator: GERBER-Fotoplot File",
      "%%BoundingBox: " + Points(page.PageLeft) + " " + Points(page.PageBottom) + " " +
          Points(page.PageWidth) + " " + Points(page.PageHeight),
  };
  for (std::string& line : PsDriverCommentLines()) lines.push_back(std::move(line));
  lines.emplace_back("%%EndComments");
  return lines;
}

std::vector<std::string> PsDriverCommentLines() {
  return {
      "% PostScript-Treiber von kovran, Version 1.0",  "% Autoren: die Entwickler von kovran",
      "% Fotoplot-Daten nach RS-274-D als eine Seite", "% Prozeduren aus der Prolog-Datei KOVRAN.PSP",
      "% Zeichnungseinheit 0.0127 mm (1/2000 Zoll)",
  };
}

std::string PsTitleLine(std::string_view title) { return "%%Title: " + CommentText(title); }

std::string PsCorrectionLine(const TSettings& s) {
  if (s.PlotScaleX == 0.0 && s.PlotScaleY == 0.0 && s.PlotSkewX == 0.0 && s.PlotSkewY == 0.0) {
    return "/korrektur { } bd";
  }
  return "/korrektur {[" + RealStr(1.0 + s.PlotScaleX * 0.01) + " " + RealStr(s.PlotSkewY) + " " +
         RealStr(s.PlotSkewX) + " " + RealStr(1.0 + s.PlotScaleY * 0.01) + " 1 1] concat} bd";
}

std::string PsFilmLine(const TSettings& settings) { return "/Film " + IntStr(settings.FilmWidth) + " def "; }

std::string PsPageFormatLine(const TPsPageSetup& page) {
  constexpr std::string_view kScale = " PageFormat 72 25.4 div dup scale ";
  switch (page.PaperFormat) {
    case pfA4Landscape:
      return "851 595" + std::string(kScale) + "A4quer";
    case pfA4Portrait:
      return "851 595" + std::string(kScale) + "A4hoch";
    case pfA3Landscape:
      return "851 1191" + std::string(kScale) + "A3quer";
    case pfA3Portrait:
      return "851 1191" + std::string(kScale) + "A3hoch";
    case pfFilmPortrait:
      return Points(page.PageWidth) + " " + Points(page.PageHeight) + std::string(kScale) + "FIhoch";
    default:
      return Points(page.PageHeight) + " " + Points(page.PageWidth) + std::string(kScale) + "FIquer";
  }
}

std::string PsPlacementLine(const TPsPageSetup& page, const TSettings& settings) {
  if (Mirrored(settings))
    return IntStr(page.BoardWidth + page.ShiftX) + " " + IntStr(page.ShiftY) + " tra spi";
  return IntStr(page.ShiftX) + " " + IntStr(page.ShiftY) + " tra";
}

std::vector<std::string> PsPageLines(const TPsPageSetup& page, const TSettings& settings) {
  std::vector<std::string> lines = {
      "% Seitenformat",
      PsCorrectionLine(settings),
      PsFilmLine(settings),
      PsPageFormatLine(page),
      "/svobjekt save def",
      "% SeitenGrundEinstellung",
      "/faktor 1 def 0 setlinejoin 1 setlinecap /lsplus 0 def",
      PsPlacementLine(page, settings),
      "/linien0 2.0 def",
      "/innen " + InnerDiameter(settings) + " def",
      "0 sgr",
      "/grmit 1 def",
      "% SeitenBeschreibung",
      "gs",
      "  0.0127 faktor mul dup scale",
  };
  for (std::string& line : PsDrawingStartLines(page, settings)) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> PsDrawingStartLines(const TPsPageSetup& page, const TSettings& settings) {
  std::vector<std::string> lines = {"  /innen " + InnerDiameter(settings) + " def", "  0 sgr"};
  if (!Inverse(settings)) {
    lines.emplace_back("  /grmit 1 def");
    return lines;
  }
  // The black box: left, bottom, height, width in drawing units, the margin around the board.
  const double m = settings.PsMargin * kMmToDrawingUnits;
  const double w = page.BoardWidth * kMmToDrawingUnits;
  const double h = page.BoardHeight * kMmToDrawingUnits;
  lines.emplace_back("  /grmit 0 def");
  lines.push_back("  " + IntStr(-m) + " " + IntStr(-m) + " " + IntStr(2.0 * m + h) + " " +
                  IntStr(2.0 * m + w) + " fbox");
  lines.emplace_back("  1 sgr");
  return lines;
}

std::vector<std::string> PsTrailerLines() {
  return {"gr", "svobjekt restore", "/#copies 1 def", "showpage", "%%Trailer", "%%EOF", "%", "   \x04"};
}

}  // namespace kovran
