// The coordinate format of an extended Gerber output: the unit and decimals that hold
// the input's resolution exactly, and the numbers written in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kovran {

/// Coordinates are whole steps of 10^-Decimals inch or millimetre, written with six
/// integer digits and leading zeros omitted (%FSLAX6dY6d*%).
struct GbrFormat {
  bool Inch = false;
  int Decimals = 6;
  /// One Gerber unit of the input in steps: a whole number when Exact.
  double StepsPerGerberUnit = 1.0;
  double StepsPerMm = 1e6;
  /// Every coordinate of the input is a whole number of steps.
  bool Exact = false;

  /// The largest coordinate the format holds, in steps.
  std::int64_t MaxSteps() const;
  std::string FsLine() const;  // "%FSLAX65Y65*%"
  std::string MoLine() const;  // "%MOIN*%" or "%MOMM*%"
  /// A size in steps as a decimal of the file's unit with six decimals, trailing zeros
  /// dropped ("0.05", "1", "-0.3").
  std::string Decimal(double steps) const;
};

/// The coarsest of 5 or 6 decimals in inch or millimetre (inch first) in which one
/// Gerber unit of `resolutionMm` is a whole number of steps; millimetres with 6
/// decimals, to the nearest step, when none is.
GbrFormat ChooseGbrFormat(double resolutionMm);

/// The longest text PutSteps writes: a sign and 19 digits.
inline constexpr std::size_t kMaxStepsText = 20;

/// Writes the integer in decimal at `out`; returns the end.
char* PutSteps(char* out, std::int64_t steps);

}  // namespace kovran
