#include "writers/dxf_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/number_text.h"

namespace kovran {

namespace {

constexpr int kRealDecimals = 7;
constexpr std::uint64_t kDecimalScale = 10000000;  // 10^kRealDecimals
__extension__ typedef unsigned __int128 u128;      // GCC and Clang: exact products below 2^128
constexpr char kReplacement = '_';

/// The two digits of 0 .. 99 at Out.
void PutPair(char* out, std::uint32_t pair) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::copy_n(kPairs + 2 * pair, 2, out);
}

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
// drawing holds several numbers per vertex. A finite value below 1e15 is M × 2^-K
// exactly (M below 2^53); its integer part and its seven decimals rounded half away
// from zero come from integer arithmetic on M, which is exact. Larger values, NaN and
// the infinities take the general road.
char* PutDxfReal(char* out, double value) {
  const double magnitude = std::fabs(value);
  if (!(magnitude < 1e15)) {
    const std::string text = TrimmedFixedText(value, kRealDecimals);
    return std::copy(text.begin(), text.end(), out);
  }
  if (value < 0.0) *out++ = '-';
  std::uint64_t whole = 0;
  std::uint64_t decimals = 0;  // the seven decimals as an integer
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 52);
  if (biased != 0) {  // zero and the subnormals, far below 2^-64, round to 0.0
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - biased;  // magnitude = mantissa × 2^-shift; at least 3 below 1e15
    if (shift < 64 + 53) {
      // The fraction bits times 10^7 stay below 2^77; an exact half rounds up.
      whole = shift < 64 ? mantissa >> shift : 0;
      const u128 fractionBits = shift < 64 ? mantissa & ((std::uint64_t{1} << shift) - 1) : mantissa;
      const u128 scaled = fractionBits * kDecimalScale;
      decimals = static_cast<std::uint64_t>(scaled >> shift);
      const u128 rest = scaled - (u128{decimals} << shift);
      if (rest >= (u128{1} << (shift - 1))) ++decimals;
      if (decimals == kDecimalScale) {
        decimals = 0;
        ++whole;
      }
    }  // else below 2^-64: the decimals round to zero
  }
  out = std::to_chars(out, out + 16, whole).ptr;
  *out++ = '.';
  // The seven decimals two at a time, then the trailing zeros dropped, one digit always
  // kept. Every division and test is independent of the others and nothing branches
  // on the digits, whose zeros come at random.
  const auto d = static_cast<std::uint32_t>(decimals);
  PutPair(out, d / 100000);
  PutPair(out + 2, d / 1000 % 100);
  PutPair(out + 4, d / 10 % 100);
  out[6] = static_cast<char>('0' + d % 10);
  const int zeros = (d % 10 == 0) + (d % 100 == 0) + (d % 1000 == 0) + (d % 10000 == 0) + (d % 100000 == 0) +
                    (d % 1000000 == 0);
  return out + kRealDecimals - zeros;
}

std::string DxfReal(double value) {
  std::array<char, kMaxDxfReal> text;
  return std::string(text.data(), PutDxfReal(text.data(), value));
}

char* DxfLines::Room(std::size_t bytes) {
  if (text_.size() - size_ < bytes) text_.resize(std::max(2 * text_.size(), size_ + bytes));
  return text_.data() + size_;
}

void DxfLines::Code(int code) {
  if (code < 0 || code > 999) {
    Text(DxfCode(code));
    return;
  }
  char* line = Room(5);
  std::copy_n("   \r\n", 5, line);
  int at = 3;
  do {
    line[--at] = static_cast<char>('0' + code % 10);
    code /= 10;
  } while (code > 0);
  size_ += 5;
}

void DxfLines::Text(std::string_view text) {
  char* end = std::copy(text.begin(), text.end(), Room(text.size() + 2));
  end[0] = '\r';
  end[1] = '\n';
  size_ += text.size() + 2;
}

void DxfLines::Real(double value) {
  char* start = Room(kMaxDxfReal + 2);
  char* end = PutDxfReal(start, value);
  end[0] = '\r';
  end[1] = '\n';
  size_ += static_cast<std::size_t>(end + 2 - start);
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
