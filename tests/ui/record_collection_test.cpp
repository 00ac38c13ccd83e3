/*
 * Checks a collection that holds copies of fixed-size records in the order of a key at their
 * start. The key kind given to the constructor selects the comparison: text with a length byte,
 * little-endian signed integers, or the address of the stored block. Insertion and search share
 * that order, so a failed search still yields the place where the key would go. Files hold the
 * bare records one after another, so loading needs a collection of the same record size and puts
 * the records through the same duplicate and memory limits. A load that runs out of memory warns
 * through the user interface, which a ScriptedUI records here.
 */
#include "ui/record_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a record as the string keys expect it: the length in byte 0, then the characters, then
// zeros up to `size`. The text may have at most `size` - 1 characters, as nothing is cut here: 7
// for the default of 8.
Bytes Str(std::string_view text, std::size_t size = 8) {
  Bytes bytes(size, 0);
  bytes[0] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) bytes[1 + i] = static_cast<std::uint8_t>(text[i]);
  return bytes;
}

// Used for failure messages and for comparing records as text; 0xC4 becomes "C4 ". The commas join
// the three appends into one statement, so the loop without braces covers them all.
std::string Hex(const Bytes& bytes) {
  std::string text;
  for (std::uint8_t b : bytes)
    text += "0123456789ABCDEF"[b >> 4], text += "0123456789ABCDEF"[b & 15], text += ' ';
  return text;
}

// Results are exactly -1, 0 or 1. 0xC4 comes after z because 196 > 122 unsigned, where a signed
// char would make it negative. The row of kind 5 with {1, 0} and {0, 1} tells the fallback apart
// from integers: as text, one character is more than none, giving 1, while as integers 1 < 256
// would give -1.
TEST(RecordCollection, CompareByKeyKind) {
  struct Row {
    std::uint8_t kind;
    Bytes a, b;
    int expected;
  };
  const Row rows[] = {
      {kkString, Str("D10"), Str("D10"), 0},
      {kkString, Str("D10"), Str("D11"), -1},
      {kkString, Str("D2"), Str("D10"), 1},   // text order, not number order
      {kkString, Str("D1"), Str("D10"), -1},  // a prefix is less
      {kkString, Str("D10"), Str("D1"), 1},
      {kkString, Str(""), Str(""), 0},
      {kkString, Str("\xC4"), Str("z"), 1},           // bytes compare unsigned
      {kkString, Str("AB"), {2, 'A', 'B', 'x'}, 0},   // bytes after the text do not count
      {kkString, {200, 'A', 'B'}, {2, 'A', 'B'}, 0},  // a length past the record is cut to it
      {kkInteger, {0x01, 0x00, 9}, {0x01, 0x00, 7}, 0},
      {kkInteger, {0xFF, 0xFF}, {0x01, 0x00}, -1},  // -1 < 1: signed
      {kkInteger, {0x00, 0x80}, {0xFF, 0x7F}, -1},  // -32768 < 32767
      {kkInteger, {0x00, 0x01}, {0xFF, 0x00}, 1},   // little-endian: 256 > 255
      {kkLongint, {1, 0, 0, 0}, {1, 0, 0, 0}, 0},
      {kkLongint, {0, 0, 1, 0}, {0, 0, 0, 1}, -1},              // 65536 < 16777216
      {kkLongint, {0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0}, -1},  // -1 < 0
      {kkLongint, {0, 0, 0, 0x80}, {0xFF, 0xFF, 0xFF, 0x7F}, -1},
      {kkLongint, {0, 0, 1, 0}, {0, 0, 0, 0}, 1},  // the high word counts
      {5, Str("B"), Str("A"), 1},                  // any other kind compares as text
      {5, {0x01, 0x00, 'A'}, {0x00, 0x01, 'A'}, 1},
      {255, Str("A"), Str("AB"), -1},
  };
  for (const Row& row : rows) {
    // The record size comes from A, and B may be shorter than that, as in the row where eight
    // bytes meet four.
    TRecordCollection collection(static_cast<std::uint16_t>(row.a.size()), row.kind);
    EXPECT_EQ(collection.Compare(row.a, row.b), row.expected)
        << "kind " << int(row.kind) << " A=" << Hex(row.a) << " B=" << Hex(row.b);
  }
}

TEST(RecordCollection, PointerKeysCompareBlocks) {
  TRecordCollection collection(4, kkPointer);
  Bytes rec = {1, 2, 3, 4};
  ASSERT_TRUE(collection.Insert(rec));
  ASSERT_TRUE(collection.Insert(rec));  // a copy is a new block, never a duplicate
  ASSERT_TRUE(collection.Insert(rec));
  ASSERT_EQ(collection.Count(), 3u);
  EXPECT_EQ(collection.Compare(collection.At(1), collection.At(1)), 0);
  // The contents are equal, so only the addresses decide. The records are kept in that order,
  // which makes a lower index the lesser one whatever the allocator returned.
  EXPECT_EQ(collection.Compare(collection.At(0), collection.At(1)), -1);
  EXPECT_EQ(collection.Compare(collection.At(2), collection.At(1)), 1);
  // Where the vector lies relative to the stored block is not known beforehand, so the expected
  // sign is worked out from the two addresses.
  EXPECT_EQ(collection.Compare(collection.At(0), rec), collection.At(0).data() < rec.data() ? -1 : 1);
  std::size_t index = 99;
  EXPECT_TRUE(collection.Search(collection.At(2), index));
  EXPECT_EQ(index, 2u);
  // `rec` has the same bytes as the stored records but is a block of its own, so it is not found.
  EXPECT_FALSE(collection.Search(rec, index));
}

TEST(RecordCollection, InsertKeepsKeyOrderAndRefusesDuplicates) {
  TRecordCollection collection(4, kkInteger);
  // Six inserts with 30 and -5 given twice leave four records. The key is split low byte first:
  // 1000 becomes E8 03 and -5 becomes FB FF.
  for (int key : {30, -5, 10, 30, 1000, -5}) {
    Bytes rec = {static_cast<std::uint8_t>(key & 0xFF), static_cast<std::uint8_t>((key >> 8) & 0xFF), 0, 0};
    collection.Insert(rec);
  }
  ASSERT_EQ(collection.Count(), 4u);
  std::vector<int> keys;
  // The two bytes are joined as an unsigned value first; the cast to 16 bits brings the sign back,
  // so FB FF reads as -5 and not as 65531.
  for (std::size_t i = 0; i < collection.Count(); ++i)
    keys.push_back(static_cast<std::int16_t>(collection.At(i)[0] | collection.At(i)[1] << 8));
  EXPECT_EQ(keys, (std::vector<int>{-5, 10, 30, 1000}));

  Bytes key = {10, 0};  // a key alone, shorter than a record
  std::size_t index = 99;
  EXPECT_TRUE(collection.Search(key, index));
  EXPECT_EQ(index, 1u);
  Bytes missing = {20, 0};
  EXPECT_FALSE(collection.Search(missing, index));
  // 20 is missing, and the index says where it would go: behind 10 at 1 and in front of 30.
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(collection.TryInsert(Bytes{10, 0, 7, 7}), TRecordCollection::InsertResult::Duplicate);
  EXPECT_EQ(collection.At(1)[2], 0);  // the stored record is untouched

  collection.AtFree(0);
  EXPECT_EQ(collection.Count(), 3u);
  EXPECT_EQ(collection.At(0)[0], 10);
  collection.FreeAll();
  EXPECT_EQ(collection.Count(), 0u);
}

TEST(RecordCollection, ShorterRecordsAreZeroFilled) {
  // An empty record has no bytes to copy (and its vector no data pointer); the longer
  // one is cut to the record size.
  const struct {
    Bytes given;
    Bytes stored;
  } cases[] = {
      {{}, {0, 0, 0, 0}},
      {{1, 'A'}, {1, 'A', 0, 0}},
      {{2, 'B', 'C', 'D', 'E', 'F'}, {2, 'B', 'C', 'D'}},
  };
  for (const auto& c : cases) {
    // The record size is 4, so {1, 'A'} gains two zeros and the six-byte record loses its last two
    // bytes. Its length byte of 2 still fits what remains.
    TRecordCollection collection(4, kkString);
    ASSERT_TRUE(collection.Insert(c.given)) << Hex(c.given);
    const Bytes stored(collection.At(0).begin(), collection.At(0).end());
    EXPECT_EQ(Hex(stored), Hex(c.stored));
  }
}

TEST(RecordCollection, DuplicatesGoInFrontOfEqualKeys) {
  TRecordCollection collection(3, kkString);
  // With this set, an equal key is no longer refused.
  collection.Duplicates = true;
  ASSERT_TRUE(collection.Insert(Bytes{1, 'B', '1'}));
  ASSERT_TRUE(collection.Insert(Bytes{1, 'A', '1'}));
  // The third byte lies behind the one-character text, so it does not count in the comparison and
  // only marks the order of insertion. B2 goes in front of B1, and B3 later in front of both.
  ASSERT_TRUE(collection.Insert(Bytes{1, 'B', '2'}));
  ASSERT_TRUE(collection.Insert(Bytes{1, 'C', '1'}));
  ASSERT_TRUE(collection.Insert(Bytes{1, 'B', '3'}));
  std::string order;
  for (std::size_t i = 0; i < collection.Count(); ++i) {
    order += static_cast<char>(collection.At(i)[1]);
    order += static_cast<char>(collection.At(i)[2]);
    order += ' ';
  }
  EXPECT_EQ(order, "A1 B3 B2 B1 C1 ");
  std::size_t index = 0;
  EXPECT_TRUE(collection.Search(Bytes{1, 'B'}, index));
  EXPECT_EQ(index, 1u);  // the first of the equal keys
}

TEST(RecordCollection, SaveAndLoad) {
  test::TempDir dir;
  test::ScriptedUI ui;
  TRecordCollection saved(4, kkString);
  saved.Insert(Str("C", 4));
  saved.Insert(Str("A", 4));
  saved.Insert(Str("B", 4));
  ASSERT_TRUE(saved.SaveToFile(dir.File("T.COD")));
  // The explicit length of 12, three records of 4 bytes, is needed because the expected content
  // has zeros in it, at which a plain literal would end.
  EXPECT_EQ(dir.Read("T.COD"), std::string("\1A\0\0\1B\0\0\1C\0\0", 12));  // key order, no header

  TRecordCollection loaded(4, kkString);
  loaded.Insert(Str("B", 4));  // already there: the file's record is dropped
  // Loading adds to what is there and does not clear it first. A and C are new, and the second B
  // does not make the load fail.
  ASSERT_TRUE(loaded.LoadFromFile(dir.File("T.COD")));
  EXPECT_EQ(loaded.Count(), 3u);

  TRecordCollection empty(4, kkString);
  // An empty collection still creates its file; loading that succeeds, whereas a missing file is a
  // failure.
  ASSERT_TRUE(empty.SaveToFile(dir.File("E.COD")));
  EXPECT_EQ(dir.Read("E.COD"), "");
  EXPECT_TRUE(empty.LoadFromFile(dir.File("E.COD")));
  EXPECT_EQ(empty.Count(), 0u);
  EXPECT_TRUE(ui.Messages.empty());

  TRecordCollection zeroSize(0, kkString);  // records of no bytes would never reach the end
  EXPECT_FALSE(zeroSize.LoadFromFile(dir.File("T.COD")));
  // An empty file has no record to read, so even a record size of 0 loads it.
  EXPECT_TRUE(zeroSize.LoadFromFile(dir.File("E.COD")));
}

TEST(RecordCollection, LoadEdgeCases) {
  struct Row {
    std::string name;
    std::string bytes;  // the file's content; no file when "-"
    bool expected;
    std::string keys;  // first characters of the keys loaded, in order
  };
  // The third byte of a record shows which of two equal keys stayed. Eight bytes hold two whole
  // records of 3 and a rest of 2: the load reports failure but keeps the two whole ones, so a
  // caller cannot take false to mean that nothing was added.
  const Row rows[] = {
      {"same key twice keeps the first", std::string("\1AX\1AY\1BZ", 9), true, "AX BZ "},
      {"short last record", std::string("\1B1\1A1\1C", 8), false, "A1 B1 "},
      {"one byte only", std::string("\1", 1), false, ""},
      {"missing file", "-", false, ""},
  };
  for (const Row& row : rows) {
    test::TempDir dir;
    test::ScriptedUI ui;
    if (row.bytes != "-") dir.Write("R.DAT", row.bytes);
    TRecordCollection collection(3, kkString);
    EXPECT_EQ(collection.LoadFromFile(dir.File("R.DAT")), row.expected) << row.name;
    std::string keys;
    for (std::size_t i = 0; i < collection.Count(); ++i)
      keys +=
          std::string{static_cast<char>(collection.At(i)[1]), static_cast<char>(collection.At(i)[2]), ' '};
    EXPECT_EQ(keys, row.keys) << row.name;
    EXPECT_TRUE(ui.Messages.empty()) << row.name;
  }
}

TEST(RecordCollection, SaveFailsWhenTheFileCannotBeCreated) {
  test::TempDir dir;
  TRecordCollection collection(2, kkString);
  collection.Insert(Str("A", 2));
  EXPECT_FALSE(collection.SaveToFile(dir.File("missing/T.COD")));
  EXPECT_FALSE(collection.SaveToFile(dir.Path()));   // a directory
  // This path can be opened, unlike the two above, so the failure shows only when data is written
  // or flushed. Saving has to check for that as well as for the open.
  EXPECT_FALSE(collection.SaveToFile("/dev/full"));  // every write fails
}

TEST(RecordCollection, OutOfMemoryWarnsAndCountsAsLoaded) {
  test::TempDir dir;
  dir.Write("VIELE.COD", std::string("\1A\1B\1C\1D", 8));
  struct Row {
    std::size_t limit;
    std::size_t count;
    bool warned;
  };
  // The file has four records. A limit of 4 just holds them and gives no warning, since nothing is
  // left over. A limit of 0 means no record at all and not that there is no limit.
  const Row rows[] = {{2, 2, true}, {4, 4, false}, {0, 0, true}};
  for (const Row& row : rows) {
    test::ScriptedUI ui;
    TRecordCollection collection(2, kkString);
    collection.AllocationLimit = row.limit;
    // The result is true even when records were left out, so the warning is the only sign of it.
    EXPECT_TRUE(collection.LoadFromFile(dir.File("VIELE.COD"))) << "limit " << row.limit;
    EXPECT_EQ(collection.Count(), row.count) << "limit " << row.limit;
    ASSERT_EQ(ui.Messages.size(), row.warned ? 1u : 0u) << "limit " << row.limit;
    if (row.warned) {
      EXPECT_EQ(ui.Messages[0].Text, "Datei " + dir.File("VIELE.COD") + " hat zuviele Einträge");
      EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Warning);
      EXPECT_EQ(ui.Messages[0].Buttons, static_cast<unsigned>(mbOK));
    }
  }
  TRecordCollection full(2, kkString);
  full.AllocationLimit = 1;
  EXPECT_EQ(full.TryInsert(Str("A", 2)), TRecordCollection::InsertResult::Inserted);
  // B is a new key, so the limit and not a duplicate is what stops it. TryInsert names the reason;
  // Insert just returns false.
  EXPECT_EQ(full.TryInsert(Str("B", 2)), TRecordCollection::InsertResult::OutOfMemory);
  EXPECT_FALSE(full.Insert(Str("B", 2)));
}

}  // namespace
}  // namespace kovran
