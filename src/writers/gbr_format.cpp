#include "writers/gbr_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace kovran {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kIntegerDigits = 6;
// How close a unit must come to a whole number of steps: far more than a six-byte
// real's error, far less than a step.
constexpr double kWholeSteps = 1e-6;

}  // namespace

std::int64_t GbrFormat::MaxSteps() const {
  std::int64_t max = 1;
  for (int i = 0; i < kIntegerDigits + Decimals; ++i) max *= 10;
  return max - 1;
}

std::string GbrFormat::FsLine() const {
  const std::string digits = std::to_string(kIntegerDigits) + std::to_string(Decimals);
  return "%FSLAX" + digits + "Y" + digits + "*%";
}

std::string GbrFormat::MoLine() const { return Inch ? "%MOIN*%" : "%MOMM*%"; }

std::string GbrFormat::Decimal(double steps) const {
  char text[48];
  // Sizes are not bound to the coordinate grid: six decimals of the unit, whatever the grid.
  std::snprintf(text, sizeof text, "%.6f", steps / std::pow(10.0, Decimals));
  std::string result = text;
  if (result.find('.') != std::string::npos) {
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
  }
  if (result == "-0") result = "0";
  return result;
}

GbrFormat ChooseGbrFormat(double resolutionMm) {
  struct Candidate {
    bool inch;
    int decimals;
  };
  constexpr std::array<Candidate, 4> candidates{{{true, 5}, {false, 5}, {true, 6}, {false, 6}}};
  for (const Candidate& c : candidates) {
    GbrFormat format;
    format.Inch = c.inch;
    format.Decimals = c.decimals;
    format.StepsPerMm = std::pow(10.0, c.decimals) / (c.inch ? kMmPerInch : 1.0);
    const double steps = resolutionMm * format.StepsPerMm;
    const double whole = std::round(steps);
    if (whole >= 1.0 && std::abs(steps - whole) <= kWholeSteps * whole) {
      format.StepsPerGerberUnit = whole;
      format.Exact = true;
      return format;
    }
  }
  GbrFormat format;
  format.StepsPerGerberUnit = resolutionMm * format.StepsPerMm;
  return format;
}

// Nearly every coordinate fits 32 bits, whose conversion is the faster one.
char* PutSteps(char* out, std::int64_t steps) {
  if (steps >= INT32_MIN && steps <= INT32_MAX)
    return std::to_chars(out, out + kMaxStepsText, static_cast<std::int32_t>(steps)).ptr;
  return std::to_chars(out, out + kMaxStepsText, steps).ptr;
}

}  // namespace kovran
