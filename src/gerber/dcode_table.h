// DCodeTable: what a pass looked up, for every D-code it met, found in constant time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovran {

/// A lookup in an aperture table (its name, a key record, a binary search, a decoded
/// record) costs far more than the select itself, and a board selects its apertures
/// again and again, some boards among hundreds of them. A pass keeps every result here
/// by its D-code (0 to 32767) for as long as the table stays unchanged, which the pass
/// owning the object guarantees. The first Add takes 64 KB for the codes; the values
/// take room only for the codes met.
template <typename Value>
class DCodeTable {
 public:
  /// The value kept for Code, or nullptr (also for a negative code).
  const Value* Find(std::int16_t code) const {
    if (code < 0 || slots_.empty()) return nullptr;
    const std::uint16_t slot = slots_[static_cast<std::size_t>(code)];
    return slot == 0 ? nullptr : &values_[slot - 1].Kept;
  }

  /// Keeps Value for Code, replacing what was kept; a negative code is not kept.
  void Add(std::int16_t code, const Value& value) {
    if (code < 0) return;
    if (slots_.empty()) slots_.assign(kCodes, 0);
    std::uint16_t& slot = slots_[static_cast<std::size_t>(code)];
    if (slot != 0) {
      values_[slot - 1].Kept = value;
      return;
    }
    values_.push_back(Entry{value});
    slot = static_cast<std::uint16_t>(values_.size());
  }

 private:
  struct Entry {
    Value Kept;  // in a struct, so that a table of bool keeps real bools
  };

  static constexpr std::size_t kCodes = 32768;  // every non-negative 16-bit code
  std::vector<std::uint16_t> slots_;            // per code: 0 for none, else its index + 1
  std::vector<Entry> values_;                   // in the order the codes were met
};

}  // namespace kovran
