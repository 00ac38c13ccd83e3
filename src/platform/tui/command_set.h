// A set of command codes, for enabling and disabling commands.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace kovran::tui {

// Keeps one bit for each std::uint16_t value, so no command code is out of range and adding one
// twice changes nothing; the bits take 65536 / 8 = 8192 bytes in each object, which makes copies
// costly.
class CommandSet {
 public:
  CommandSet() = default;
  CommandSet(std::initializer_list<std::uint16_t> commands) {
    for (std::uint16_t command : commands) bits_.set(command);
  }
  bool Has(std::uint16_t command) const { return bits_.test(command); }
  void Add(std::uint16_t command) { bits_.set(command); }
  void Add(const CommandSet& set) { bits_ |= set.bits_; }
  void Remove(std::uint16_t command) { bits_.reset(command); }
  void Remove(const CommandSet& set) { bits_ &= ~set.bits_; }
  bool Empty() const { return bits_.none(); }
  friend bool operator==(const CommandSet&, const CommandSet&) = default;

 private:
  std::bitset<65536> bits_;
};

}  // namespace kovran::tui
