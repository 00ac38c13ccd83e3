#include "writers/ps_page.h"

#include <algorithm>

#include "core/number_text.h"
#include "settings/settings.h"

namespace kovran {

namespace {

constexpr double kA4Side = 285.0;    // longest board side for A4, mm
constexpr double kA3Side = 410.0;    // for A3
constexpr double kFilmRunOut = 5.0;  // mm beyond the board on a film

std::uint8_t ChooseFormat(double w, double h, bool panelMode) {
  if (panelMode) return pfFilmLandscape;
  if (w > h) return w <= kA4Side ? pfA4Landscape : w <= kA3Side ? pfA3Landscape : pfFilmLandscape;
  return h <= kA4Side ? pfA4Portrait : h <= kA3Side ? pfA3Portrait : pfFilmPortrait;
}

}  // namespace

std::string PsFormatText(const TPsPageSetup& page) {
  switch (page.PaperFormat) {
    case pfA4Landscape:
      return "DIN A4 quer (297 * 210 mm)";
    case pfA4Portrait:
      return "DIN A4 hoch (210 * 297 mm)";
    case pfA3Landscape:
      return "DIN A3 quer (420 * 297 mm)";
    case pfA3Portrait:
      return "DIN A3 hoch (297 * 420 mm)";
    case pfFilmPortrait:
      return "Film hoch (" + IntStr(page.PageWidth) + " " + IntStr(page.PageHeight) + "* mm)";
    default:
      return "Film quer (" + IntStr(page.PageWidth) + " " + IntStr(page.PageHeight) + "* mm)";
  }
}

TPsPageSetup PsPageSetup(const TBoardExtent& extent, const TSettings& settings, bool panelMode) {
  TPsPageSetup page;
  const double scale = settings.PsScale;
  const double w = (extent.XMax - extent.XMin) * scale;
  const double h = (extent.YMax - extent.YMin) * scale;
  page.BoardWidth = w;
  page.BoardHeight = h;
  page.PaperFormat = ChooseFormat(w, h, panelMode);

  const double film = settings.FilmWidth;
  switch (page.PaperFormat) {
    case pfA4Landscape:
      page.PageWidth = 297.0, page.PageHeight = 210.0;
      break;
    case pfA4Portrait:
      page.PageWidth = 210.0, page.PageHeight = 297.0;
      break;
    case pfA3Landscape:
      page.PageWidth = 420.0, page.PageHeight = 297.0;
      break;
    case pfA3Portrait:
      page.PageWidth = 297.0, page.PageHeight = 420.0;
      break;
    case pfFilmLandscape:
      page.PageWidth = w + std::max(extent.XMin, 0.0) + kFilmRunOut, page.PageHeight = film;
      break;
    default:
      page.PageWidth = film, page.PageHeight = h + std::max(extent.YMin, 0.0) + kFilmRunOut;
      break;
  }
  page.FormatText =
      panelMode ? "Nutzen " + FixedText(w, 5, 0) + " * " + FixedText(h, 5, 0) + " mm" : PsFormatText(page);

  page.OffsetX = -extent.XMin * scale * kMmToDrawingUnits;
  page.OffsetY = -extent.YMin * scale * kMmToDrawingUnits;

  const double margin = settings.PsMargin;
  page.ShiftX = page.ShiftY = margin;
  page.Centred = settings.PsAlign == 1 && !panelMode;
  if (page.Centred) {
    // On a film never below its edge: a film only 5 mm longer than the board would have
    // the board's first millimetres cut off. A sheet of paper keeps its centred place
    // even where the margins reach past its edge, as the board itself still fits.
    const bool onFilm = page.PaperFormat == pfFilmLandscape || page.PaperFormat == pfFilmPortrait;
    const auto centred = [margin, onFilm](double pageSide, double boardSide) {
      const double shift = (pageSide - boardSide - 2.0 * margin) / 2.0;
      return onFilm ? std::max(shift, 0.0) : shift;
    };
    if (w <= page.PageWidth) page.ShiftX = centred(page.PageWidth, w);
    if (h <= page.PageHeight) page.ShiftY = centred(page.PageHeight, h);
  }
  return page;
}

}  // namespace kovran
