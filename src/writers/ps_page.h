// The page set-up of a PostScript page: paper format, page box, placement of the board
// and the offsets that move it to the drawing origin.
#pragma once

#include <cstdint>
#include <string>

namespace kovran {

struct TSettings;

/// Millimetres to drawing units of 0.0127 mm (1/2000 inch).
inline constexpr double kMmToDrawingUnits = 78.74015748;
/// One PostScript point in millimetres.
inline constexpr double kPointMm = 25.4 / 72.0;

/// 0 A4 landscape, 1 A4 portrait, 2 A3 landscape, 3 A3 portrait, 4 film landscape,
/// 5 film portrait.
enum PaperFormat : std::uint8_t {
  pfA4Landscape = 0,
  pfA4Portrait = 1,
  pfA3Landscape = 2,
  pfA3Portrait = 3,
  pfFilmLandscape = 4,
  pfFilmPortrait = 5,
};

/// The board's extents after the extent pass, in millimetres (unscaled).
struct TBoardExtent {
  double XMin = 0.0;
  double XMax = 0.0;
  double YMin = 0.0;
  double YMax = 0.0;
};

struct TPsPageSetup {
  std::uint8_t PaperFormat = pfA4Landscape;
  double PageLeft = 0.0;  // mm; always 0
  double PageWidth = 297.0;
  double PageBottom = 0.0;  // mm; always 0
  double PageHeight = 210.0;
  double ShiftX = 0.0;  // mm: the lower-left corner of the drawing on the page
  double ShiftY = 0.0;
  double OffsetX = 0.0;  // drawing units: moves the board's lower-left corner to the origin
  double OffsetY = 0.0;
  double BoardWidth = 0.0;   // W = (XMax − XMin) × PsScale, mm on paper
  double BoardHeight = 0.0;  // H = (YMax − YMin) × PsScale
  bool Centred = false;      // placed centred ("Ausgabe erfolgt zentriert")
  std::string FormatText;    // the progress window's row 8 after "Format: "
};

/// The paper is chosen by the longer side of the board on paper (W or H) against 285
/// and 410 mm; a panel piece is always film landscape. A film runs as long as the board
/// needs: its size on paper plus its unscaled lower extent plus 5 mm (a negative lower
/// extent counts as 0, so the film is never shorter than the board plus 5 mm). The
/// board sits PsMargin from the lower-left corner, or, with PsAlign 1 outside panel
/// mode, at (page − board − 2 × margin) / 2 along each side it fits, but not below 0.
TPsPageSetup PsPageSetup(const TBoardExtent& extent, const TSettings& settings, bool panelMode);

/// "DIN A4 quer (297 * 210 mm)" ..., "Film quer (L F* mm)", "Film hoch (F L* mm)".
std::string PsFormatText(const TPsPageSetup& page);

}  // namespace kovran
