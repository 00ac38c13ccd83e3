// Large random extended Gerber (RS-274-X) boards for the tests of the chunked passes,
// written as CAD programs write them.
#pragma once

#include <cstddef>
#include <string>

namespace kovran::test {

/// How a random extended board is written.
struct ExtendedBoardStyle {
  /// Clean: every macro and aperture defined in the header. Wild: also a macro and
  /// apertures defined between the objects and used after, the unit changed between
  /// them, and regions and step and repeat blocks often.
  bool Wild = false;
  bool Inch = false;              // %MOIN, else %MOMM
  bool OmitTrailing = false;      // %FST, else %FSL
  std::size_t Bytes = 2'600'000;  // the objects end just past this size
};

/// A board of about Style.Bytes, the same text for the same seed and style: attributes,
/// the format and unit, four macros (a rounded rectangle of primitives 1, 21 and 4 with
/// variables and expressions, a thermal, a polygon, a square with an unexposed round
/// hole) and apertures of every standard shape, some with holes; then tracks of round
/// and rectangular apertures, rows of flashes of every aperture, arcs of round ones in
/// both quadrant modes and both directions, regions of several contours with lines and
/// arcs (a few longer than 32 KB), clear polarity, incremental stretches, G70/G71
/// stretches, small step and repeat blocks, object attributes and comments between the
/// objects, coordinates that repeat the operation before them, G54 before some selects,
/// and M02 at the end.
std::string ExtendedRandomBoard(unsigned seed, const ExtendedBoardStyle& style);

/// The boards of the tests of the chunked passes: clean and wild, each in inch and in mm
/// and with leading and trailing zeros omitted.
struct ExtendedBoardCase {
  const char* Label;
  unsigned Seed;
  ExtendedBoardStyle Style;

  std::string Text() const { return ExtendedRandomBoard(Seed, Style); }
};
inline constexpr ExtendedBoardCase kExtendedBoards[] = {
    {"clean, mm, leading zeros omitted", 1, {false, false, false}},
    {"clean, inch, trailing zeros omitted", 2, {false, true, true}},
    {"wild, inch, leading zeros omitted", 3, {true, true, false}},
    {"wild, mm, trailing zeros omitted", 4, {true, false, true}},
};

}  // namespace kovran::test
