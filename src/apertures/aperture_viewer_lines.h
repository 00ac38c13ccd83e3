// The lines of the aperture viewer: a header and one line per record of a D-code
// table file, in file order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "apertures/aperture.h"

namespace kovran {

/// The viewer holds the header and at most this many lines in all, so it shows at most
/// 399 records; records behind them are not read.
inline constexpr std::size_t kViewerLineLimit = 400;

/// What stands in place of the records when the file cannot be read; the file name
/// follows directly.
inline constexpr std::string_view kViewerReadError = "Fehler beim Lesen der Datei";

/// " D-Code:  Horizontal   Vertikal   Form    Größen:" and "mil" (ApertureUnit 1) or "mm".
std::string ViewerHeaderLine(std::uint16_t apertureUnit);

/// " " + the name's first 4 characters + "  : " + SizeX, then "   *   " + SizeY for
/// rectangles and ovals or 13 blanks, then six blanks and the shape word ("Rund", ...).
/// An undefined record reads " D12  :           - undefiniert -".
std::string ViewerLine(const TAperture& rec, std::uint16_t apertureUnit);

/// The header, then a line per record of `fileName` while fewer than kViewerLineLimit
/// lines are made. A file that cannot be opened or read (a last record shorter than 27
/// bytes) ends the lines with kViewerReadError + `fileName`; the records before stay.
std::vector<std::string> ReadViewerLines(std::string_view fileName, std::uint16_t apertureUnit);

}  // namespace kovran
