// The coordinate format of an extended Gerber file (%FS and %MO, G70 and G71) and the
// word statements read by it.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

/// How coordinate numbers are written: digits before and after the implied decimal
/// point, which zeros may be left out, and the unit.
struct CoordinateFormat {
  bool Defined = false;       // a %FS was read
  bool OmitTrailing = false;  // T: trailing zeros left out (else leading ones, L)
  bool Incremental = false;   // I: coordinates relative to the current point
  int XInteger = 2;
  int XDecimals = 4;
  int YInteger = 2;
  int YDecimals = 4;
  double MmPerUnit = 25.4;  // inch until %MOMM or G71
  // Millimetres per last digit of a coordinate without omitted trailing zeros: the
  // digits times these (SetUnit and the readers keep them).
  double XDigitMm = 25.4e-4;
  double YDigitMm = 25.4e-4;

  /// Sets the unit (25.4 for inch, 1 for millimetres) and the digit scales with it.
  void SetUnit(double mmPerUnit);
};

/// Reads the body of a %FS block ("FSLAX24Y24"); false when it is not one.
bool ReadFormat(std::string_view body, CoordinateFormat& format);
/// Reads the body of a %MO block ("MOIN", "MOMM"); false when it is not one.
bool ReadUnits(std::string_view body, CoordinateFormat& format);

/// The largest length (mm) an extended file may give: far beyond any film, and small
/// enough that no scale, offset or step and repeat of it overflows.
inline constexpr double kMaxExtendedMm = 1e15;

/// Converts the number text of a coordinate word (sign and digits, or a number with a
/// decimal point) by the format's digits into millimetres; false when it is no number
/// or lies beyond kMaxExtendedMm.
bool CoordinateMm(std::string_view text, int integerDigits, int decimals, const CoordinateFormat& format,
                  double& mm);

/// One word statement of an extended file. Coordinates are millimetres; codes are -1
/// when absent.
struct XWordStatement {
  double X = 0.0;
  double Y = 0.0;
  double I = 0.0;
  double J = 0.0;
  bool HasX = false;
  bool HasY = false;
  bool HasI = false;
  bool HasJ = false;
  std::int32_t G = -1;
  std::int32_t D = -1;
  std::int32_t M = -1;
};

/// Parses a word statement ("G01X100Y-200D01", "G54D10", "M02"): any of G, X, Y, I, J,
/// D, M once each, in any order. A G04 comment is taken as G = 4 with the rest passed
/// over. False for anything else.
bool ReadWordStatement(std::string_view text, const CoordinateFormat& format, XWordStatement& stmt);

}  // namespace kovran
