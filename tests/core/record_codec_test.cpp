// Record field codecs: little-endian layout, round trip, and overruns as logic errors.
#include "core/record_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace kovran {
namespace {

// The fields take 1 + 2 + 2 + 4 + 6 + 5 + 2 = 22 bytes with no padding between them, so the array
// is filled exactly. A string[4] takes five bytes because its length byte comes first, while raw
// bytes are written without a length.
TEST(RecordCodec, WritesFieldsLittleEndianInOrder) {
  std::array<std::uint8_t, 22> out{};
  RecordWriter writer(out);
  writer.Byte(0xAB);
  writer.Word(0x1234);
  writer.Integer(-2);
  writer.LongInt(-305419897);  // 0xEDCBA987
  writer.Real(7.5);
  ShortString<4> ext(".GRB");
  writer.String(ext);
  writer.Raw(std::array<std::uint8_t, 2>{9, 8});
  EXPECT_EQ(writer.Position(), out.size());
  const std::array<std::uint8_t, 22> expected = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0x87, 0xA9, 0xCB,
                                                 0xED, 0x83, 0,    0,    0,    0,    0x70, 4,
                                                 '.',  'G',  'R',  'B',  9,    8};
  EXPECT_EQ(out, expected);

  // The record holds no field types, so the reads must repeat the order and types of the writes.
  RecordReader reader(out);
  EXPECT_EQ(reader.Byte(), 0xAB);
  EXPECT_EQ(reader.Word(), 0x1234);
  EXPECT_EQ(reader.Integer(), -2);
  EXPECT_EQ(reader.LongInt(), -305419897);
  EXPECT_EQ(reader.Real(), 7.5);
  EXPECT_EQ(reader.String<4>(), ext);
  std::array<std::uint8_t, 2> raw{};
  reader.Raw(raw);
  EXPECT_EQ(raw, (std::array<std::uint8_t, 2>{9, 8}));
  EXPECT_EQ(reader.Position(), 22u);
}

TEST(RecordCodec, ExtremeIntegersRoundTrip) {
  std::array<std::uint8_t, 12> out{};
  RecordWriter writer(out);
  writer.Integer(-32768);
  writer.Integer(32767);
  // Written as a difference because 2147483648 does not fit an int, and negating it would give a
  // wider type.
  writer.LongInt(-2147483647 - 1);
  writer.LongInt(2147483647);
  RecordReader reader(out);
  EXPECT_EQ(reader.Integer(), -32768);
  EXPECT_EQ(reader.Integer(), 32767);
  EXPECT_EQ(reader.LongInt(), -2147483647 - 1);
  EXPECT_EQ(reader.LongInt(), 2147483647);
}

// A field is written whole or not at all. After the first word three bytes are left, too few for a
// LongInt (4) or a Real (6), and the failed calls must leave them free for the word and byte that
// follow.
TEST(RecordCodec, OverrunThrowsAndLeavesThePositionAndBytes) {
  std::array<std::uint8_t, 5> out{};
  RecordWriter writer(out);
  writer.Word(0x0101);
  EXPECT_THROW(writer.LongInt(1), std::logic_error);
  EXPECT_THROW(writer.Real(1.0), std::logic_error);
  EXPECT_EQ(writer.Position(), 2u);
  EXPECT_EQ(out, (std::array<std::uint8_t, 5>{1, 1, 0, 0, 0}));
  writer.Word(0x0202);
  writer.Byte(3);
  EXPECT_THROW(writer.Byte(4), std::logic_error);

  RecordReader reader(out);
  // The two words 0x0101 and 0x0202 read as one little-endian value, which leaves a single byte.
  // Word needs two and String<4> five, so both fail, and Byte can still read it.
  EXPECT_EQ(reader.LongInt(), 0x02020101);
  EXPECT_THROW(reader.Word(), std::logic_error);
  EXPECT_THROW(reader.String<4>(), std::logic_error);
  EXPECT_EQ(reader.Position(), 4u);
  EXPECT_EQ(reader.Byte(), 3);
  EXPECT_THROW(reader.Byte(), std::logic_error);

  RecordReader empty{std::span<const std::uint8_t>{}};
  EXPECT_THROW(empty.Byte(), std::logic_error);
}

TEST(RecordCodec, StringFieldKeepsTheBytesBehindItsLength) {
  // A stored string[4] of length 2 whose unused bytes are not zero.
  const std::array<std::uint8_t, 5> stored = {2, 'A', 'B', 'x', 'y'};
  RecordReader reader(stored);
  const ShortString<4> text = reader.String<4>();
  EXPECT_EQ(text.Str(), "AB");
  // Starts as zeros, so 'x' and 'y' can only get here from the bytes that the string kept.
  std::array<std::uint8_t, 5> out{};
  RecordWriter writer(out);
  writer.String(text);
  EXPECT_EQ(out, stored);
}

}  // namespace
}  // namespace kovran
