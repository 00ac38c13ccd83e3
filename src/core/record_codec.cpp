// Little-endian field codecs over a record's bytes; overruns are programming errors.
#include "core/record_codec.h"

#include <algorithm>
#include <stdexcept>

#include "core/real48.h"

namespace kovran {

namespace {

// Avoids pos + count, which could wrap; testing count > size first keeps size - count from
// wrapping as well. With size 10 and count 4, pos 6 passes and pos 7 throws.
void CheckRoom(std::size_t pos, std::size_t count, std::size_t size, const char* what) {
  if (count > size || pos > size - count) throw std::logic_error(what);
}

}  // namespace

// Goes through Raw as a one-byte span, so that the bounds check and the advance of pos_ stay in
// one place.
void RecordWriter::Byte(std::uint8_t value) { Raw(std::span<const std::uint8_t>(&value, 1)); }

void RecordWriter::Word(std::uint16_t value) {
  // 0x1234 is stored as 34 12.
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  Raw(bytes);
}

void RecordWriter::Integer(std::int16_t value) { Word(static_cast<std::uint16_t>(value)); }

void RecordWriter::LongInt(std::int32_t value) {
  // The unsigned copy gives the two's complement bits to shift: −2 is stored as FE FF FF FF.
  const auto bits = static_cast<std::uint32_t>(value);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                 static_cast<std::uint8_t>(bits >> 16),
                                 static_cast<std::uint8_t>(bits >> 24)};
  Raw(bytes);
}

void RecordWriter::Real(double value) { Raw(EncodeReal48(value)); }

void RecordWriter::Raw(std::span<const std::uint8_t> bytes) {
  // The check comes before the copy, so an overrun throws with the buffer and pos_ unchanged.
  CheckRoom(pos_, bytes.size(), out_.size(), "RecordWriter: write past the end of the record");
  std::copy(bytes.begin(), bytes.end(), out_.begin() + static_cast<std::ptrdiff_t>(pos_));
  pos_ += bytes.size();
}

std::uint8_t RecordReader::Byte() {
  std::uint8_t value = 0;
  Raw(std::span<std::uint8_t>(&value, 1));
  return value;
}

std::uint16_t RecordReader::Word() {
  std::uint8_t bytes[2];
  Raw(bytes);
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Words from 0x8000 up become negative: 0xFFFF reads as −1.
std::int16_t RecordReader::Integer() { return static_cast<std::int16_t>(Word()); }

std::int32_t RecordReader::LongInt() {
  std::uint8_t bytes[4];
  Raw(bytes);
  // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 0x80
  // or more would be shifted into the sign bit.
  const std::uint32_t bits = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
                             (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
  return static_cast<std::int32_t>(bits);
}

double RecordReader::Real() {
  // Needs no initial value: Raw fills all six bytes or throws.
  Real48Bytes bytes;
  Raw(bytes);
  return DecodeReal48(bytes.data());
}

// The length of the caller's span decides how many bytes are taken.
void RecordReader::Raw(std::span<std::uint8_t> bytes) {
  CheckRoom(pos_, bytes.size(), in_.size(), "RecordReader: read past the end of the record");
  std::copy_n(in_.begin() + static_cast<std::ptrdiff_t>(pos_), bytes.size(), bytes.begin());
  pos_ += bytes.size();
}

}  // namespace kovran
