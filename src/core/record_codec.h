// Little-endian field readers and writers for the fixed-layout records on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/cp437_string.h"
#include "core/short_string.h"

namespace kovran {

/// Writes fields one after another into a byte buffer of a record's exact size.
/// Writing past the end of the buffer is a programming error and throws std::logic_error.
class RecordWriter {
 public:
  explicit RecordWriter(std::span<std::uint8_t> out) : out_(out) {}

  void Byte(std::uint8_t value);
  void Word(std::uint16_t value);
  void Integer(std::int16_t value);
  void LongInt(std::int32_t value);
  void Real(double value);  // six-byte real
  void Raw(std::span<const std::uint8_t> bytes);
  template <std::size_t N>
  void String(const ShortString<N>& text) {
    Raw(text.Bytes());
  }
  /// A text field: its UTF-8 text as code page 437 bytes.
  template <std::size_t N>
  void Text(const Cp437String<N>& text) {
    String(text.Stored());
  }

  std::size_t Position() const { return pos_; }

 private:
  std::span<std::uint8_t> out_;
  std::size_t pos_ = 0;
};

/// Reads fields one after another from a record's bytes; same contract as RecordWriter.
class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t> in) : in_(in) {}

  std::uint8_t Byte();
  std::uint16_t Word();
  std::int16_t Integer();
  std::int32_t LongInt();
  double Real();
  void Raw(std::span<std::uint8_t> bytes);
  template <std::size_t N>
  ShortString<N> String() {
    ShortString<N> text;
    Raw(text.Bytes());
    return text;
  }
  /// A text field: its code page 437 bytes as UTF-8 text.
  template <std::size_t N>
  Cp437String<N> Text() {
    return Cp437String<N>(String<N>());
  }

  std::size_t Position() const { return pos_; }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
};

}  // namespace kovran
