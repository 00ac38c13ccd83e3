// The line formats of the DXF output and the rules that make a layer name fit a DXF line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

/// A group code right-aligned in 3 characters: 0 → "  0", 10 → " 10", 999 → "999".
std::string DxfCode(int code);

/// A 16-bit integer value right-aligned in 6 characters: 1 → "     1".
std::string DxfInt(std::uint16_t value);

/// Fixed point with 7 decimals, trailing zeros removed while at least one digit stays
/// after the point: 0 → "0.0", 2.54 → "2.54", −0.25 → "-0.25", 1/3 → "0.3333333".
std::string DxfReal(double value);

/// The most bytes PutDxfReal writes: a sign, the 39 digits of the largest six-byte
/// real, the point and 7 decimals.
inline constexpr std::size_t kMaxDxfReal = 48;

/// DxfReal's text written at Out (at most kMaxDxfReal bytes); returns its end.
char* PutDxfReal(char* out, double value);

/// DXF lines built in place for one write: group codes, texts and numbers, each ended
/// by CR LF. Clear keeps the memory, so a writer reuses one builder.
class DxfLines {
 public:
  void Clear() { size_ = 0; }
  /// DxfCode(code) as a line.
  void Code(int code);
  void Text(std::string_view text);
  /// DxfReal(value) as a line.
  void Real(double value);
  std::string_view View() const { return {text_.data(), size_}; }

 private:
  /// The end of the lines, with room for Bytes more.
  char* Room(std::size_t bytes);

  std::string text_;  // the lines are its first size_ bytes
  std::size_t size_ = 0;
};

/// The layer name upper-cased: a to z and the Latin-1 letters à to þ (ä ö ü → Ä Ö Ü),
/// so that two names a reader compares without regard to case are also equal here.
/// The byte length never changes, so a name that fitted its field still fits.
std::string DxfUpperCase(std::string_view name);

/// A name (UTF-8) as the bytes of a DXF value line: drawings without a code page are
/// read as Windows-1252, so ASCII and the Latin-1 letters become their single bytes.
/// Characters outside Latin-1, malformed UTF-8 and control characters (which would
/// break the line structure) become "_", a character every reader allows in a name.
std::string DxfNameBytes(std::string_view name);

}  // namespace kovran
