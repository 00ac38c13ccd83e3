// The six-byte real of the stored records: exponent byte (bias 129), then a 39-bit
// mantissa with the sign in the top bit of the last byte.
#pragma once

#include <array>
#include <cstdint>

namespace kovran {

using Real48Bytes = std::array<std::uint8_t, 6>;

/// Nearest six-byte real (round to nearest, ties to even). Values too small for the
/// format give zero; values too large, infinities and NaN give the largest magnitude
/// of their sign (NaN counts as positive).
Real48Bytes EncodeReal48(double value);

/// Every pattern decodes; an exponent byte of 0 is zero whatever the other bytes hold.
double DecodeReal48(const std::uint8_t* bytes);

}  // namespace kovran
