// Number-to-text rules used by the writers, the progress window and the TOOL files.
#pragma once

#include <string>

namespace kovran {

/// Rounded half away from zero, no leading blanks, "-" only for negatives:
/// 2.5 → "3", -2.5 → "-3", -0.4 → "0". Values outside the 32-bit signed range are
/// clamped to it first, so the text always reads as a 32-bit integer; NaN gives "0".
std::string IntStr(double x);

/// Fixed point with 10 decimals, leading blanks removed, then trailing zeros removed
/// while at least one digit stays after the point: 3 → "3.0", 0.0127 → "0.0127".
std::string RealStr(double x);

/// The fixed-point text of Pascal's Str(x:Width:Decimals): right-aligned in a field
/// of at least Width characters, Decimals digits after the point (none and no point
/// when Decimals is 0), rounded half away from zero. A negative value keeps its "-"
/// even when its digits round to zero (-0.04 with 1 decimal is "-0.0"); zero itself
/// has no sign. Width and Decimals are taken within 0..255. Values beyond the range of
/// the six-byte real (and infinities) print as its largest magnitude, NaN as zero.
std::string FixedText(double x, int width, int decimals);

/// FixedText(x, 0, Decimals) with the trailing zeros removed while at least one digit
/// stays after the point: RealStr is TrimmedFixedText(x, 10), the DXF numbers use 7.
std::string TrimmedFixedText(double x, int decimals);

/// A Real for an input line: six decimals, then trailing zeros and a trailing point
/// removed (0.001 → "0.001", 1 → "1", -2.5 → "-2.5").
std::string RealText(double x);

}  // namespace kovran
