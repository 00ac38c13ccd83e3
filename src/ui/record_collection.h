// A sorted collection of fixed-size records keyed by their first bytes, with its own
// record file format (the records one after another, no header).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace kovran {

/// How two keys compare. Any other value compares as kkString.
enum KeyKind : std::uint8_t { kkString = 0, kkInteger = 1, kkLongint = 2, kkPointer = 3 };

class TRecordCollection {
 public:
  TRecordCollection(std::uint16_t itemSize, std::uint8_t keyKind);

  std::uint16_t ItemSize() const { return itemSize_; }
  std::uint8_t GetKeyKind() const { return keyKind_; }

  /// False after construction: a record whose key is stored already is not inserted.
  /// When set, it goes in front of the stored records with that key.
  bool Duplicates = false;

  /// How many records the collection may hold; taking a block for one more fails as
  /// when memory runs out. Unlimited unless a test lowers it to reach those paths.
  std::size_t AllocationLimit = std::numeric_limits<std::size_t>::max();

  std::size_t Count() const { return items_.size(); }
  std::span<std::uint8_t> At(std::size_t index);
  std::span<const std::uint8_t> At(std::size_t index) const;

  /// 0 when equal, 1 when A is greater, -1 otherwise.
  int Compare(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) const;
  /// True when found; Index is where the key is or would be inserted (the first of
  /// equal keys).
  bool Search(std::span<const std::uint8_t> key, std::size_t& index) const;
  enum class InsertResult { Inserted, Duplicate, OutOfMemory };
  /// Copies Rec into a new block of ItemSize bytes (zero-filled where Rec is shorter)
  /// and inserts it; a duplicate key is refused unless Duplicates is set. OutOfMemory
  /// when no block could be taken (or AllocationLimit is reached): callers stop and warn.
  InsertResult TryInsert(std::span<const std::uint8_t> rec);
  /// TryInsert; false when refused as a duplicate or for lack of memory.
  bool Insert(std::span<const std::uint8_t> rec);
  /// Copies Rec (zero-filled where shorter) over the stored record of its key, in place,
  /// or inserts it when the key is new; false when no block could be taken for it.
  bool Put(std::span<const std::uint8_t> rec);
  /// Puts a copy of every record of From, in its order, into the collection: over the
  /// stored record of its key (in place) where there is one, else inserted. Stops at
  /// the first record for which no block can be taken (or AllocationLimit is reached)
  /// and returns false; the records before it are put. In one walk through both when
  /// they share ItemSize and KeyKind and hold each key once (as aperture tables do),
  /// else record by record.
  bool PutAll(const TRecordCollection& from);
  void AtFree(std::size_t index);
  void FreeAll();

  /// True when the file was created, every record written, in key order, and the file
  /// closed without error.
  bool SaveToFile(std::string_view fileName) const;
  /// Inserts every record of the file, as inserting them one by one in file order would
  /// (order, duplicate rule, limit), in time n log n; false when it cannot be opened, is
  /// no regular file (a FIFO or a device could wait or never end) or a read fails (a
  /// short last record included), the records read so far staying. When memory runs
  /// out the warning "Datei <name> hat zuviele Einträge" is shown and the load counts
  /// as successful.
  bool LoadFromFile(std::string_view fileName);

 private:
  using Block = std::unique_ptr<std::uint8_t[]>;
  class PendingRecords;  // the records of one LoadFromFile, merged in at its end
  /// A block for one more record beside `held` ones; nullptr when memory runs out.
  Block NewBlock(std::size_t held) const;
  InsertResult InsertBlock(Block block);

  std::uint16_t itemSize_;
  std::uint8_t keyKind_;
  std::vector<std::unique_ptr<std::uint8_t[]>> items_;  // owning; each ItemSize bytes
};

}  // namespace kovran
