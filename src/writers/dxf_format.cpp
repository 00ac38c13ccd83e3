#include "writers/dxf_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "core/number_text.h"

namespace kovran {

namespace {

constexpr int kRealDecimals = 7;
constexpr char kReplacement = '_';

std::string RightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

std::string DxfCode(int code) {
  if (code < 0 || code > 999) return RightAligned(std::to_string(code), 3);
  std::string text(3, ' ');
  std::size_t at = 3;
  do {
    text[--at] = static_cast<char>('0' + code % 10);
    code /= 10;
  } while (code > 0);
  return text;
}

std::string DxfInt(std::uint16_t value) { return RightAligned(std::to_string(value), 6); }

// TrimmedFixedText(value, 7), the rule of every number text, by a faster road: a
// drawing holds several numbers per vertex. to_chars rounds the exact binary value to
// nearest like printf; an exact tie, which the rule rounds away from zero, and values
// beyond the plain range take the general road.
std::string DxfReal(double value) {
  const double magnitude = std::fabs(value);
  const double scaled = std::ldexp(magnitude, kRealDecimals + 1);
  const bool tie = scaled < 0x1p53 && scaled == std::floor(scaled) && std::fmod(scaled, 2.0) == 1.0;
  if (!(magnitude < 1e15) || tie) return TrimmedFixedText(value, kRealDecimals);
  std::array<char, 32> text;
  char* begin = text.data() + 1;
  const auto [end, error] =
      std::to_chars(begin, text.data() + text.size(), magnitude, std::chars_format::fixed, kRealDecimals);
  if (error != std::errc()) return TrimmedFixedText(value, kRealDecimals);
  if (value < 0.0) *--begin = '-';
  const char* last = end;
  while (last[-1] == '0' && last[-2] != '.') --last;
  return std::string(begin, static_cast<std::size_t>(last - begin));
}

std::string DxfUpperCase(std::string_view name) {
  std::string upper(name);
  for (std::size_t i = 0; i < upper.size(); ++i) {
    const auto byte = static_cast<unsigned char>(upper[i]);
    if (byte >= 'a' && byte <= 'z') {
      upper[i] = static_cast<char>(byte - 0x20);
    } else if (byte == 0xC3 && i + 1 < upper.size()) {
      // U+00E0..U+00FE are C3 A0..C3 BE; their capitals lie 0x20 lower. U+00F7 is ÷.
      const auto next = static_cast<unsigned char>(upper[i + 1]);
      if (next >= 0xA0 && next <= 0xBE && next != 0xB7) upper[i + 1] = static_cast<char>(next - 0x20);
      ++i;
    }
  }
  return upper;
}

std::string DxfNameBytes(std::string_view name) {
  std::string bytes;
  bytes.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    if (lead < 0x80) {
      bytes += (lead < 0x20 || lead == 0x7F) ? kReplacement : static_cast<char>(lead);
      ++i;
      continue;
    }
    // Two-byte sequences C2 xx and C3 xx hold U+0080..U+00FF; only U+00A0 and above
    // are printable in Windows-1252 at the same code.
    const bool twoByte = (lead == 0xC2 || lead == 0xC3) && i + 1 < name.size() &&
                         (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80;
    if (twoByte) {
      const unsigned code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(name[i + 1]) & 0x3Fu);
      bytes += code >= 0xA0 ? static_cast<char>(code) : kReplacement;
      i += 2;
      continue;
    }
    // Any other character: skip its continuation bytes, so it becomes one "_".
    bytes += kReplacement;
    ++i;
    if (lead >= 0xC0) {
      while (i < name.size() && (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return bytes;
}

}  // namespace kovran
