// A run of up to seven decimal digits taken eight bytes at a time, for the parse straight
// from the input buffer: no branch per digit, so the varying lengths of the coordinates
// cost no mispredicted loop exits.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace kovran {

struct DigitRun {
  int count = 0;            // digits at the start of the eight bytes, 0 to 8 (8: it may go on)
  std::uint32_t value = 0;  // their value, when count is 1 to 7
};

/// The digits at the start of the eight bytes at `p`, which must all be readable.
inline DigitRun ReadDigitRun(const char* p) {
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  std::uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  // A byte is a digit when its high half is 3 and its low half stays below 16 with 6
  // added; every other byte leaves bits set here.
  const std::uint64_t notDigit = ((bytes & 0xF0F0F0F0F0F0F0F0) ^ 0x3030303030303030) |
                                 (((bytes & 0x0F0F0F0F0F0F0F0F) + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0);
  if (notDigit == 0) return {8, 0};
  const int count = std::countr_zero(notDigit) / 8;
  if (count == 0) return {};
  // The digits moved to the top bytes, zero digits below them: an eight-digit number
  // with leading zeros, summed in pairs, fours and the eight in three multiplications.
  const int shift = 64 - 8 * count;
  std::uint64_t v = (bytes << shift) - (0x3030303030303030ULL << shift);
  v = v * 10 + (v >> 8);
  v = ((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32)) +
       ((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))) >>
      32;
  return {count, static_cast<std::uint32_t>(v)};
}

}  // namespace kovran
