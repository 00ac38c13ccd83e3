// Number texts: integers rounded half away from zero, and Pascal-style fixed point.
#include "core/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace kovran {

namespace {

// The largest magnitude a six-byte real holds: (2 − 2^-39) × 2^126.
const double kLargestReal = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);

std::string Printf(double magnitude, int decimals) {
  const int size = std::snprintf(nullptr, 0, "%.*f", decimals, magnitude);
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", decimals, magnitude);
  text.resize(static_cast<std::size_t>(size));
  return text;
}

// Adds one unit of the last digit to a text of digits and at most one point.
void IncrementLastDigit(std::string& text) {
  for (std::size_t i = text.size(); i-- > 0;) {
    if (text[i] == '.') continue;
    if (text[i] != '9') {
      ++text[i];
      return;
    }
    text[i] = '0';
  }
  text.insert(text.begin(), '1');
}

// The digits of a non-negative finite value rounded half away from zero.
std::string RoundedDigits(double magnitude, int decimals) {
  // printf rounds to nearest exactly, but an exact tie to even. A value is a tie at
  // Decimals digits exactly when its binary expansion ends at bit Decimals + 1 after
  // the point; its decimal expansion then ends at digit Decimals + 1 with a 5.
  const double scaled = std::ldexp(magnitude, decimals + 1);
  const bool tie = scaled < 0x1p53 && scaled == std::floor(scaled) && std::fmod(scaled, 2.0) == 1.0;
  if (!tie) return Printf(magnitude, decimals);
  std::string text = Printf(magnitude, decimals + 1);  // exact, ends in "5"
  text.pop_back();
  if (decimals == 0) text.pop_back();  // the point
  IncrementLastDigit(text);
  return text;
}

}  // namespace

std::string IntStr(double x) {
  if (std::isnan(x)) return "0";
  const double clamped = std::clamp(x, double{std::numeric_limits<std::int32_t>::min()},
                                    double{std::numeric_limits<std::int32_t>::max()});
  return std::to_string(static_cast<std::int64_t>(std::round(clamped)));
}

std::string FixedText(double x, int width, int decimals) {
  width = std::clamp(width, 0, 255);
  decimals = std::clamp(decimals, 0, 255);
  if (std::isnan(x)) x = 0.0;
  const bool negative = x < 0.0;
  const double magnitude = std::min(std::fabs(x), kLargestReal);
  std::string text = RoundedDigits(magnitude, decimals);
  if (negative) text.insert(text.begin(), '-');
  if (text.size() < static_cast<std::size_t>(width))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string TrimmedFixedText(double x, int decimals) {
  std::string text = FixedText(x, 0, decimals);
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return text;
  while (text.back() == '0' && point + 2 < text.size()) text.pop_back();
  return text;
}

std::string RealStr(double x) { return TrimmedFixedText(x, 10); }

std::string RealText(double x) {
  std::string text = FixedText(x, 0, 6);
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace kovran
