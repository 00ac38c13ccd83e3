/*
 * Splits lines of tool text into fields and turns fields into numbers. NormaliseToolLine drops
 * leading blanks and raises a-z, so IsToolDataLine needs to look at the first character only.
 * ToolFields keeps views into the line it was given, so that text must outlive the object. The
 * parsers accept a field only as a whole, and on failure they return false and leave the output
 * untouched.
 */
#include "apertures/tool_fields.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace kovran {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SkipControlsAndBlanks(std::string_view text) {
  // The cast below matters where char is signed: bytes from 128 up would be negative and be
  // skipped as blanks.
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  return text.substr(i);
}

// The largest magnitude a six-byte real holds: (2 - 2^-39) * 2^126.
const double kLargestReal = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);

// Decimal exponent of the first significant digit of a syntactically valid real text
// (mantissa digits and point, then the exponent), saturated; used only to tell an
// overflow from an underflow when the text is beyond double's range.
long long DecimalMagnitude(std::string_view mantissa, long long exponent) {
  std::size_t point = mantissa.find('.');
  if (point == std::string_view::npos) point = mantissa.size();
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] == '.' || mantissa[i] == '0') continue;
    // The digit before the point has position 0: "250" gives 2, while "0.05" gives -2.
    const long long position =
        i < point ? static_cast<long long>(point - i - 1) : -static_cast<long long>(i - point);
    return exponent + position;
  }
  // The caller only asks whether the result is at least 0, so an all-zero mantissa falls on the
  // underflow side.
  return std::numeric_limits<long long>::min();  // all zeros
}

}  // namespace

std::string NormaliseToolLine(std::string_view line) {
  std::string text(SkipControlsAndBlanks(line));
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool IsToolDataLine(std::string_view normalised) { return !normalised.empty() && IsDigit(normalised[0]); }

ToolFields::ToolFields(std::string_view line) {
  for (;;) {
    const std::size_t comma = line.find(',');
    // An empty field keeps its place: "1,,2" gives three fields. Blanks behind a value stay, and
    // the number parsers refuse them.
    fields_.push_back(SkipControlsAndBlanks(line.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
}

std::string_view ToolFields::Field(std::size_t k) const {
  // Fields count from 1. One beyond the end reads as empty, just like a field left blank.
  if (k == 0 || k > fields_.size()) return {};
  return fields_[k - 1];
}

// Scans the syntax by hand before converting, because std::from_chars alone would take "inf" and
// "nan", refuse a leading plus and stop quietly at trailing text.
bool ParseToolReal(std::string_view text, double& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t mantissaStart = i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass but "." does not.
  if (digits == 0) return false;
  const std::string_view mantissa = text.substr(mantissaStart, i - mantissaStart);
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    std::size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      // Growth stops once the value reaches 10^9, so a long run of digits cannot overflow, yet
      // they are all still consumed.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');  // saturates
      ++i, ++exponentDigits;
    }
    if (exponentDigits == 0) return false;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != text.size()) return false;

  double magnitude = 0.0;
  const std::string_view unsigned_text = text.substr(mantissaStart);
  const auto [end, error] =
      std::from_chars(unsigned_text.data(), unsigned_text.data() + unsigned_text.size(), magnitude);
  // from_chars reports overflow and underflow alike, so the decimal magnitude decides: 1e400 is
  // refused, 1e-400 becomes 0.
  if (error == std::errc::result_out_of_range) {
    if (DecimalMagnitude(mantissa, exponent) >= 0) return false;  // beyond double: too large
    magnitude = 0.0;                                              // too small: reads as zero
  } else if (error != std::errc() || end != unsigned_text.data() + unsigned_text.size()) {
    return false;
  }
  // Refuses what double can hold but a six-byte real cannot, such as 1e39.
  if (!(magnitude <= kLargestReal)) return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

bool ParseToolInteger(std::string_view text, long long& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  // The negative side reaches one further: -2147483648 passes, 2147483648 does not.
  const long long limit = negative ? -static_cast<long long>(std::numeric_limits<std::int32_t>::min())
                                   : std::numeric_limits<std::int32_t>::max();
  long long magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // Checking after each digit keeps magnitude far from the end of long long, however long the
    // text is.
    if (magnitude > limit) return false;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

// Takes the digits right behind the first "1/", so "1/1000 MM" gives 1000. No digits, zero or a
// number beyond 32 bits gives false.
bool ParseUnitDivisor(std::string_view normalised, long long& divisor) {
  const std::size_t unit = normalised.find("1/");
  if (unit == std::string_view::npos) return false;
  std::string_view digits = normalised.substr(unit + 2);
  std::size_t length = 0;
  while (length < digits.size() && IsDigit(digits[length])) ++length;
  long long number = 0;
  if (!ParseToolInteger(digits.substr(0, length), number) || number <= 0) return false;
  divisor = number;
  return true;
}

}  // namespace kovran
