// RecentCodes: what a pass looked up for the last few D-codes it met.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kovran {

/// A board selects the same handful of apertures again and again, and a lookup in an
/// aperture table (its name, a key record, a binary search, a decoded record) costs
/// far more than the select itself. A pass keeps its results here for as long as the
/// table stays unchanged, which the pass owning the object guarantees. Sixteen codes,
/// the oldest replaced first; no allocation, so it cannot fail.
template <typename Value>
class RecentCodes {
 public:
  /// The value kept for Code, or nullptr.
  const Value* Find(std::int16_t code) const {
    for (std::size_t i = 0; i < count_; ++i)
      if (codes_[i] == code) return &values_[i];
    return nullptr;
  }

  void Add(std::int16_t code, const Value& value) {
    codes_[next_] = code;
    values_[next_] = value;
    next_ = (next_ + 1) % kSize;
    if (count_ < kSize) ++count_;
  }

 private:
  static constexpr std::size_t kSize = 16;
  std::array<std::int16_t, kSize> codes_{};
  std::array<Value, kSize> values_{};
  std::size_t count_ = 0;  // entries in use, from index 0
  std::size_t next_ = 0;   // the entry replaced next
};

}  // namespace kovran
