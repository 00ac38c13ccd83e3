// The fixed texts of a PostScript page around its drawing: the header before and after
// the prolog, the start of the drawing (also the head of a panel piece), the trailer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kovran {

struct TSettings;

/// The longest text PutIntStr writes: a sign and ten digits.
inline constexpr std::size_t kMaxIntStr = 11;

/// Writes IntStr(X) at `out` (room for kMaxIntStr bytes) without building a string, for
/// the primitive lines: the same rounding (half away from zero), range (clamped to 32
/// bits) and NaN rule. Returns the end of the text.
char* PutIntStr(char* out, double x);
struct TPsPageSetup;

/// "%!PS-Adobe-2.0" to "%%EndComments": the title, the bounding box of the page box in
/// points and the driver's comment lines. The prolog follows them. The title stays one
/// comment line: each control character in it is written as "?".
std::vector<std::string> PsHeadLines(std::string_view title, const TPsPageSetup& page);

/// "%%Title: " and the name as one comment line (control characters as "?").
std::string PsTitleLine(std::string_view title);

/// The driver's five comment lines, each beginning with "% ", before "%%EndComments".
std::vector<std::string> PsDriverCommentLines();

/// "/korrektur { } bd" without photoplotter corrections, else the matrix line
/// "/korrektur {[sx skewY skewX sy 1 1] concat} bd" with sx = 1 + PlotScaleX / 100.
std::string PsCorrectionLine(const TSettings& settings);

/// "/Film 305 def " (with its trailing blank).
std::string PsFilmLine(const TSettings& settings);

/// The page request and orientation: "851 595 PageFormat 72 25.4 div dup scale A4quer"
/// and its kind; for film the film width and length in points.
std::string PsPageFormatLine(const TPsPageSetup& page);

/// "X Y tra" or, mirrored, "X+W Y tra spi": the board's corner on the page in whole mm.
std::string PsPlacementLine(const TPsPageSetup& page, const TSettings& settings);

/// From "% Seitenformat" to the drawing start: correction, film, page format, saved
/// state, placement, defaults, "gs" and the drawing start lines.
std::vector<std::string> PsPageLines(const TPsPageSetup& page, const TSettings& settings);

/// The drawing's own state: "  /innen D def", then "  0 sgr" and "  /grmit 1 def", or for
/// inverse output "  /grmit 0 def", the black box of the board with its margin and
/// "  1 sgr". All a panel piece holds besides its primitives.
std::vector<std::string> PsDrawingStartLines(const TPsPageSetup& page, const TSettings& settings);

/// From "gr" to the line of three blanks and Ctrl-D, the printer's end-of-job mark.
std::vector<std::string> PsTrailerLines();

}  // namespace kovran
