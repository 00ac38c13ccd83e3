// LoadFromFile and PutAll against the plain rules they must follow: every record of the
// file inserted one by one in file order (TryInsert), every record of the other
// collection put one by one (Put); on random records with many equal keys, every key
// kind, the duplicates flag, records already held, short last records and allocation
// limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "ui/record_collection.h"

namespace kovran {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Case {
  std::uint16_t ItemSize;
  std::uint8_t KeyKind;
  bool Duplicates;
  std::size_t Limit;
  std::vector<Bytes> Held;  // inserted before the load
  std::string File;
};

std::string Describe(const Case& c) {
  return "size " + std::to_string(c.ItemSize) + ", kind " + std::to_string(c.KeyKind) + ", duplicates " +
         std::to_string(c.Duplicates) + ", limit " +
         (c.Limit == std::numeric_limits<std::size_t>::max() ? "none" : std::to_string(c.Limit)) + ", held " +
         std::to_string(c.Held.size()) + ", file bytes " + std::to_string(c.File.size());
}

/// A record whose key bytes come from a few values, so that keys repeat often, and
/// whose other bytes tell the records of one key apart.
Bytes RandomRecord(std::mt19937& random, std::uint16_t size) {
  static constexpr std::uint8_t kKeyBytes[] = {0, 1, 2, 0xFF};
  Bytes rec(size);
  for (std::size_t i = 0; i < size; ++i)
    rec[i] = i < 3 ? kKeyBytes[random() % 4] : static_cast<std::uint8_t>(random());
  return rec;
}

Case RandomCase(std::mt19937& random) {
  static constexpr std::uint16_t kSizes[] = {1, 2, 3, 4, 6, 27};
  static constexpr std::uint8_t kKinds[] = {kkString, kkInteger, kkLongint, 7};
  Case c;
  c.ItemSize = kSizes[random() % 6];
  c.KeyKind = kKinds[random() % 4];
  c.Duplicates = random() % 2 == 0;
  const std::size_t records = random() % 4 == 0 ? random() % 2000 : random() % 60;
  c.Limit = random() % 3 == 0 ? random() % (records + 8) : std::numeric_limits<std::size_t>::max();
  for (std::size_t i = random() % 6; i > 0; --i) c.Held.push_back(RandomRecord(random, c.ItemSize));
  for (std::size_t i = 0; i < records; ++i) {
    const Bytes rec = RandomRecord(random, c.ItemSize);
    c.File.append(rec.begin(), rec.end());
  }
  if (random() % 5 == 0 && !c.File.empty()) c.File.resize(c.File.size() - 1 - random() % c.ItemSize);
  return c;
}

struct Outcome {
  bool Result = false;
  std::vector<Bytes> Records;
  std::vector<std::string> Messages;
};

TRecordCollection Prepared(const Case& c) {
  TRecordCollection collection(c.ItemSize, c.KeyKind);
  collection.Duplicates = c.Duplicates;
  for (const Bytes& rec : c.Held) collection.TryInsert(rec);
  collection.AllocationLimit = c.Limit;
  return collection;
}

Outcome Collect(const TRecordCollection& collection, bool result, const std::vector<std::string>& messages) {
  Outcome outcome;
  outcome.Result = result;
  for (std::size_t i = 0; i < collection.Count(); ++i)
    outcome.Records.emplace_back(collection.At(i).begin(), collection.At(i).end());
  outcome.Messages = messages;
  return outcome;
}

/// The load as inserting record after record: a block is taken before each record is
/// read, so a limit reached before a short last record is a lack of memory.
Outcome OneByOne(const Case& c, const std::string& name) {
  TRecordCollection collection = Prepared(c);
  bool ok = true;
  bool outOfMemory = false;
  for (std::size_t at = 0; at < c.File.size(); at += c.ItemSize) {
    if (c.File.size() - at < c.ItemSize) {
      if (collection.Count() >= c.Limit)
        outOfMemory = true;
      else
        ok = false;
      break;
    }
    const Bytes rec(c.File.begin() + static_cast<std::ptrdiff_t>(at),
                    c.File.begin() + static_cast<std::ptrdiff_t>(at + c.ItemSize));
    if (collection.TryInsert(rec) == TRecordCollection::InsertResult::OutOfMemory) {
      outOfMemory = true;
      break;
    }
  }
  Outcome outcome = Collect(collection, outOfMemory || ok, {});
  if (outOfMemory) outcome.Messages.push_back("Datei " + name + " hat zuviele Einträge");
  return outcome;
}

TEST(RecordLoad, LoadsAsInsertingEveryRecordInFileOrder) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 400; ++round) {
    const Case c = RandomCase(random);
    SCOPED_TRACE("round " + std::to_string(round) + ": " + Describe(c));
    test::TempDir dir;
    dir.Write("T.COD", c.File);
    const Outcome expected = OneByOne(c, dir.File("T.COD"));

    test::ScriptedUI ui;
    TRecordCollection collection = Prepared(c);
    const bool result = collection.LoadFromFile(dir.File("T.COD"));
    std::vector<std::string> messages;
    for (const auto& message : ui.Messages) {
      EXPECT_EQ(message.Kind, MessageKind::Warning);
      messages.push_back(message.Text);
    }
    const Outcome got = Collect(collection, result, messages);

    EXPECT_EQ(got.Result, expected.Result);
    ASSERT_EQ(got.Records.size(), expected.Records.size());
    for (std::size_t i = 0; i < got.Records.size(); ++i)
      ASSERT_EQ(got.Records[i], expected.Records[i]) << "record " << i;
    EXPECT_EQ(got.Messages, expected.Messages);
  }
}

TEST(RecordLoad, PutAllPutsAsPuttingEveryRecordInOrder) {
  std::mt19937 random(1222);
  for (int round = 0; round < 200; ++round) {
    Case into = RandomCase(random);
    Case from = RandomCase(random);
    if (random() % 4 != 0) {  // mostly tables alike, as the aperture tables are
      from.ItemSize = into.ItemSize;
      from.KeyKind = into.KeyKind;
      from.Duplicates = into.Duplicates = random() % 8 == 0;
    }
    from.Limit = std::numeric_limits<std::size_t>::max();
    for (std::size_t at = 0; at + from.ItemSize <= from.File.size(); at += from.ItemSize)
      from.Held.emplace_back(from.File.begin() + static_cast<std::ptrdiff_t>(at),
                             from.File.begin() + static_cast<std::ptrdiff_t>(at + from.ItemSize));
    SCOPED_TRACE("round " + std::to_string(round) + ": into " + Describe(into) + "; from " + Describe(from));
    const TRecordCollection source = Prepared(from);

    TRecordCollection expected = Prepared(into);
    bool expectedResult = true;
    for (std::size_t i = 0; i < source.Count() && expectedResult; ++i)
      expectedResult = expected.Put(source.At(i));

    TRecordCollection got = Prepared(into);
    EXPECT_EQ(got.PutAll(source), expectedResult);
    ASSERT_EQ(got.Count(), expected.Count());
    for (std::size_t i = 0; i < got.Count(); ++i)
      ASSERT_EQ(Bytes(got.At(i).begin(), got.At(i).end()),
                Bytes(expected.At(i).begin(), expected.At(i).end()))
          << "record " << i;
  }
}

}  // namespace
}  // namespace kovran
