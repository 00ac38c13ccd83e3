// Text fields of the stored records: code page 437 bytes on disk, UTF-8 in the program.
#include "core/cp437_string.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/record_codec.h"

namespace kovran {
namespace {

using Field = std::array<std::uint8_t, 9>;  // a string[8]: the length byte and 8 bytes

// Stored bytes read as their text, and a field read and written again is the bytes it
// came from, the bytes behind the length included.
TEST(Cp437String, StoredBytesReadAsTextAndWriteBackUnchanged) {
  struct Row {
    Field stored;
    std::string text;
  };
  const Row rows[] = {
      {{8, 0x4C, 0x94, 0x74, 0x61, 0x75, 0x67, 0x65, 0x6E}, "Lötaugen"},
      {{5, 'U', 'n', 't', 'e', 'n', 'x', 'y', 'z'}, "Unten"},  // junk behind the length
      {{4, 0x84, 0x94, 0x81, 0xE1, 0x8E, 0x99, 0x9A, 0}, "äöüß"},
      {{3, 0xC4, 0xED, 0xF1, 0, 0, 0, 0, 0}, "─φ±"},
      {{12, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, "ABCDEFGH"},  // a length above 8 reads as 8
      {{0, 0x94, 0x94, 0, 0, 0, 0, 0, 0}, ""},
  };
  for (const Row& row : rows) {
    RecordReader in(row.stored);
    const Cp437String<8> field = in.Text<8>();
    EXPECT_EQ(field.Str(), row.text);
    Field written{};
    RecordWriter out(written);
    out.Text(field);
    EXPECT_EQ(written, row.stored) << row.text;
  }
}

// Texts set in the program are stored as code page bytes, cut to 8 characters (not
// bytes); the bytes behind the new length stay as they were.
TEST(Cp437String, TextsAreStoredAsCodePageBytes) {
  struct Row {
    std::string text;
    std::string shown;                // the text the field holds afterwards
    std::vector<std::uint8_t> bytes;  // the stored field, the length byte first
  };
  const Row rows[] = {
      {"Lötaugen", "Lötaugen", {8, 0x4C, 0x94, 0x74, 0x61, 0x75, 0x67, 0x65, 0x6E}},
      {"ÄÖÜäöüßé-", "ÄÖÜäöüßé", {8, 0x8E, 0x99, 0x9A, 0x84, 0x94, 0x81, 0xE1, 0x82}},
      {"Bö", "Bö", {2, 'B', 0x94, 0x74, 0x61, 0x75, 0x67, 0x65, 0x6E}},  // over "Lötaugen"
      // A character the code page lacks stays in the text for the run, stored as "?".
      {"5€", "5€", {2, '5', '?', 0x74, 0x61, 0x75, 0x67, 0x65, 0x6E}},
  };
  for (const Row& row : rows) {
    Cp437String<8> field("Lötaugen");
    field = row.text;
    EXPECT_EQ(field.Str(), row.shown) << row.text;
    const auto& stored = field.Stored().Bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(stored.begin(), stored.end()), row.bytes) << row.text;
  }
}

TEST(Cp437String, EqualFieldsHoldTheSameTextAndBytes) {
  EXPECT_EQ(Cp437String<8>("Größe"), Cp437String<8>("Größe"));
  EXPECT_FALSE(Cp437String<8>("Größe") == Cp437String<8>("Grösse"));
  // Both are stored as "?", but the texts of the run differ.
  EXPECT_FALSE(Cp437String<8>("€") == Cp437String<8>("✓"));
}

}  // namespace
}  // namespace kovran
