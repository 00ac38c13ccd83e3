// Length limits of the system's texts, and the length-prefixed string of stored records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

/// Texts hold at most 255 characters, file names at most 79.
inline constexpr std::size_t kMaxText = 255;
inline constexpr std::size_t kMaxFileName = 79;

/// The first `limit` characters of `text` (UTF-8: a multi-byte character is never split).
std::string Cut(std::string_view text, std::size_t limit);

/// A string[N] field exactly as stored: a length byte and N character bytes. The bytes
/// after the current length carry no meaning but are kept, so a record decoded and
/// encoded again gives back the bytes it came from.
template <std::size_t N>
class ShortString {
 public:
  static constexpr std::size_t kCapacity = N;
  static constexpr std::size_t kSize = N + 1;

  ShortString() { bytes_.fill(0); }
  ShortString(std::string_view text) : ShortString() { Assign(text); }  // NOLINT: implicit by design

  /// The text; a stored length above N reads as N.
  std::string Str() const {
    std::size_t length = bytes_[0] > N ? N : bytes_[0];
    return std::string(reinterpret_cast<const char*>(bytes_.data() + 1), length);
  }
  /// Sets the text, cut to N bytes; the bytes after it stay as they were.
  void Assign(std::string_view text) {
    std::size_t length = text.size() > N ? N : text.size();
    bytes_[0] = static_cast<std::uint8_t>(length);
    for (std::size_t i = 0; i < length; ++i) bytes_[1 + i] = static_cast<std::uint8_t>(text[i]);
  }
  ShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  const std::array<std::uint8_t, N + 1>& Bytes() const { return bytes_; }
  std::array<std::uint8_t, N + 1>& Bytes() { return bytes_; }

  friend bool operator==(const ShortString& a, const ShortString& b) { return a.bytes_ == b.bytes_; }

 private:
  std::array<std::uint8_t, N + 1> bytes_;
};

}  // namespace kovran
