// The six-byte real codec: value = (-1)^sign × 1.f × 2^(exponent − 129), f of 39 bits.
#include "core/real48.h"

#include <bit>
#include <cmath>

namespace kovran {

namespace {

constexpr int kBias = 129;
constexpr int kFractionBits = 39;
// 52 − 39 = 13 bits are cut from a double's fraction; EncodeReal48 rounds on them.
constexpr int kDroppedBits = 52 - kFractionBits;  // double fraction bits that do not fit
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kFractionBits) - 1;

// Expects exponent 1..255 and a fraction within kFractionMask: a larger fraction would run into
// the top bit of the last byte, which holds the sign.
Real48Bytes Pack(int exponent, std::uint64_t fraction, bool negative) {
  Real48Bytes bytes{};
  bytes[0] = static_cast<std::uint8_t>(exponent);
  for (int i = 0; i < 5; ++i) bytes[1 + i] = static_cast<std::uint8_t>(fraction >> (8 * i));
  if (negative) bytes[5] = static_cast<std::uint8_t>(bytes[5] | 0x80);
  return bytes;
}

Real48Bytes Largest(bool negative) { return Pack(255, kFractionMask, negative); }

}  // namespace

Real48Bytes EncodeReal48(double value) {
  // Tested before the exponent field, which is 0x7FF for NaN too; the infinity branch would keep a
  // NaN's sign.
  if (std::isnan(value)) return Largest(false);
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int exponentField = static_cast<int>((bits >> 52) & 0x7FF);
  if (exponentField == 0x7FF) return Largest(negative);  // infinity
  // Negative zero also ends here and loses its sign.
  if (exponentField == 0) return Real48Bytes{};          // zero or far below the format's range

  std::uint64_t fraction = (bits & ((std::uint64_t{1} << 52) - 1)) >> kDroppedBits;
  const std::uint64_t rest = bits & ((std::uint64_t{1} << kDroppedBits) - 1);
  constexpr std::uint64_t half = std::uint64_t{1} << (kDroppedBits - 1);
  // For 1.0 the field is 1023, so the exponent becomes 129 and the fraction 0: bytes 81 00 00 00
  // 00 00 in hex.
  int exponent = exponentField - 1023 + kBias;
  // Half is 4096: a rest of exactly 4096 rounds an odd fraction up and leaves an even one.
  if (rest > half || (rest == half && (fraction & 1) != 0)) {
    ++fraction;
    if (fraction > kFractionMask) {  // the mantissa rounded up to 2.0
      fraction = 0;
      ++exponent;
    }
  }
  // The range is tested after rounding, since the carry can lift 0 to 1 or 255 to 256.
  if (exponent < 1) return Real48Bytes{};
  if (exponent > 255) return Largest(negative);
  return Pack(exponent, fraction, negative);
}

double DecodeReal48(const std::uint8_t* bytes) {
  const int exponent = bytes[0];
  // Without this exit six zero bytes would decode as 2^−129, because the leading 1 is added below.
  if (exponent == 0) return 0.0;
  std::uint64_t fraction = 0;
  for (int i = 0; i < 5; ++i) fraction |= std::uint64_t{bytes[1 + i]} << (8 * i);
  // The sign is bit 39 of the assembled value and must be taken before the mask removes it.
  const bool negative = (fraction >> kFractionBits) != 0;
  fraction &= kFractionMask;
  // 40 significant bits and exponents −128..126 fit a double exactly.
  const double magnitude = std::ldexp(static_cast<double>((std::uint64_t{1} << kFractionBits) | fraction),
                                      exponent - kBias - kFractionBits);
  return negative ? -magnitude : magnitude;
}

}  // namespace kovran
