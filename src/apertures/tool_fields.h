// The line and field rules of TOOL files: classification, comma fields, and the
// number texts a field must be to count as valid.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kovran {

/// The line as TOOL readers classify it: letters a-z upper-cased, then the leading
/// characters of codes 0 to 32 removed. Bytes of 128 and above stay as they are.
std::string NormaliseToolLine(std::string_view line);

/// True when the normalised line begins with a digit 0-9 (a data or aperture line).
bool IsToolDataLine(std::string_view normalised);

/// The comma-separated fields of a line, each with its leading characters of codes 0
/// to 32 removed (trailing blanks stay). Field(k) counts from 1; a field the line does
/// not have is empty.
class ToolFields {
 public:
  explicit ToolFields(std::string_view line);
  std::string_view Field(std::size_t k) const;
  std::size_t Count() const { return fields_.size(); }

 private:
  std::vector<std::string_view> fields_;  // views into the caller's line
};

/// A valid real is the whole text: an optional sign, digits with an optional decimal
/// point (at least one digit in all), an optional exponent "E" with an optional sign
/// and at least one digit. Values too small for a six-byte real read as 0; values too
/// large for it are not valid. Locale-independent.
bool ParseToolReal(std::string_view text, double& value);

/// A valid integer is the whole text: an optional sign and decimal digits, within the
/// 32-bit signed range.
bool ParseToolInteger(std::string_view text, long long& value);

/// The divisor of a unit line: the digits directly behind the first "1/", as a valid
/// integer greater than 0. False when the line has no "1/" or no such number.
bool ParseUnitDivisor(std::string_view normalised, long long& divisor);

}  // namespace kovran
