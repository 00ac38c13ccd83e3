#include "ui/record_collection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/os/regular_file.h"
#include "ui/user_interface.h"

namespace kovran {

namespace {

// Keys are read from the record's first bytes; bytes a short key lacks read as 0, and a
// text's length byte never reaches beyond the bytes there are.
std::uint8_t ByteAt(std::span<const std::uint8_t> key, std::size_t i) { return i < key.size() ? key[i] : 0; }

template <typename T>
int Order(T a, T b) {
  return a == b ? 0 : (a > b ? 1 : -1);
}

std::int16_t Integer(std::span<const std::uint8_t> key) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(ByteAt(key, 0) | ByteAt(key, 1) << 8));
}

std::int32_t Longint(std::span<const std::uint8_t> key) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(ByteAt(key, i)) << (8 * i);
  return static_cast<std::int32_t>(value);
}

std::span<const std::uint8_t> Text(std::span<const std::uint8_t> key) {
  if (key.empty()) return {};
  std::size_t length = std::min<std::size_t>(key[0], key.size() - 1);
  return key.subspan(1, length);
}

}  // namespace

TRecordCollection::TRecordCollection(std::uint16_t itemSize, std::uint8_t keyKind)
    : itemSize_(itemSize), keyKind_(keyKind) {
  items_.reserve(5);
}

std::span<std::uint8_t> TRecordCollection::At(std::size_t index) {
  return {items_.at(index).get(), itemSize_};
}

std::span<const std::uint8_t> TRecordCollection::At(std::size_t index) const {
  return {items_.at(index).get(), itemSize_};
}

int TRecordCollection::Compare(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) const {
  switch (keyKind_) {
    case kkInteger:
      return Order(Integer(a), Integer(b));
    case kkLongint:
      return Order(Longint(a), Longint(b));
    case kkPointer: {
      // Records are the same only when they are the same block; blocks order by address.
      std::less<const std::uint8_t*> less;
      if (a.data() == b.data()) return 0;
      return less(b.data(), a.data()) ? 1 : -1;
    }
    default: {
      std::span<const std::uint8_t> ta = Text(a);
      std::span<const std::uint8_t> tb = Text(b);
      std::size_t common = std::min(ta.size(), tb.size());
      for (std::size_t i = 0; i < common; ++i)
        if (ta[i] != tb[i]) return ta[i] > tb[i] ? 1 : -1;
      return Order(ta.size(), tb.size());
    }
  }
}

bool TRecordCollection::Search(std::span<const std::uint8_t> key, std::size_t& index) const {
  std::size_t low = 0;
  std::size_t high = items_.size();
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    if (Compare(At(middle), key) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  index = low;
  return low < items_.size() && Compare(At(low), key) == 0;
}

TRecordCollection::Block TRecordCollection::NewBlock(std::size_t held) const {
  if (held >= AllocationLimit) return nullptr;
  try {
    return Block(new std::uint8_t[itemSize_ == 0 ? 1 : itemSize_]());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

TRecordCollection::InsertResult TRecordCollection::InsertBlock(Block block) {
  std::size_t index = 0;
  if (Search(std::span<const std::uint8_t>(block.get(), itemSize_), index) && !Duplicates)
    return InsertResult::Duplicate;
  try {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(block));
  } catch (const std::bad_alloc&) {
    return InsertResult::OutOfMemory;
  }
  return InsertResult::Inserted;
}

TRecordCollection::InsertResult TRecordCollection::TryInsert(std::span<const std::uint8_t> rec) {
  Block block = NewBlock(items_.size());
  if (!block) return InsertResult::OutOfMemory;
  // copy_n, not memcpy: an empty span may have no data pointer at all.
  std::copy_n(rec.data(), std::min<std::size_t>(rec.size(), itemSize_), block.get());
  return InsertBlock(std::move(block));
}

bool TRecordCollection::Insert(std::span<const std::uint8_t> rec) {
  return TryInsert(rec) == InsertResult::Inserted;
}

bool TRecordCollection::Put(std::span<const std::uint8_t> rec) {
  std::vector<std::uint8_t> whole(itemSize_);  // a shorter record reads as zero-filled
  std::copy_n(rec.begin(), std::min<std::size_t>(rec.size(), itemSize_), whole.begin());
  std::size_t index = 0;
  if (Search(whole, index)) {
    std::copy(whole.begin(), whole.end(), items_[index].get());
    return true;
  }
  return TryInsert(whole) != InsertResult::OutOfMemory;
}

bool TRecordCollection::PutAll(const TRecordCollection& from) {
  // The walk below needs both in the same key order, each key once.
  if (&from == this || from.itemSize_ != itemSize_ || from.keyKind_ != keyKind_ || from.Duplicates ||
      Duplicates || keyKind_ == kkPointer) {
    for (std::size_t i = 0; i < from.Count(); ++i)
      if (!Put(from.At(i))) return false;
    return true;
  }
  // Records of From whose key is stored overwrite it at once; the others are gathered
  // in key order and merged in at the end.
  std::vector<Block> added;
  bool complete = true;
  std::size_t at = 0;
  for (const Block& rec : from.items_) {
    const std::span<const std::uint8_t> key(rec.get(), itemSize_);
    while (at < items_.size() && Compare(At(at), key) < 0) ++at;
    if (at < items_.size() && Compare(At(at), key) == 0) {
      std::memcpy(items_[at].get(), rec.get(), itemSize_);
      continue;
    }
    Block block = NewBlock(items_.size() + added.size());
    if (!block) {
      complete = false;
      break;
    }
    std::memcpy(block.get(), rec.get(), itemSize_);
    try {
      added.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
      complete = false;
      break;
    }
  }
  std::vector<Block> merged;
  try {
    merged.reserve(items_.size() + added.size());
  } catch (const std::bad_alloc&) {
    for (Block& block : added)
      if (InsertBlock(std::move(block)) == InsertResult::OutOfMemory) return false;
    return complete;
  }
  const auto less = [this](const Block& a, const Block& b) {
    return Compare({a.get(), itemSize_}, {b.get(), itemSize_}) < 0;
  };
  std::merge(std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()),
             std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
             std::back_inserter(merged), less);
  items_.swap(merged);
  return complete;
}

void TRecordCollection::AtFree(std::size_t index) {
  if (index >= items_.size()) throw std::out_of_range("TRecordCollection::AtFree");  // as At does
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TRecordCollection::FreeAll() { items_.clear(); }

bool TRecordCollection::SaveToFile(std::string_view fileName) const {
  std::FILE* file = std::fopen(std::string(fileName).c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = true;
  for (const Block& item : items_) {
    if (std::fwrite(item.get(), 1, itemSize_, file) != itemSize_) {
      ok = false;
      break;
    }
  }
  // Buffered records reach the disk only at close; a failing close loses them.
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

/// The records of one load in file order, the duplicate rule applied as they come:
/// while Duplicates is false, a key stored already or read before is refused. Held
/// apart, so the load costs n log n instead of moving the sorted items for each record.
class TRecordCollection::PendingRecords {
 public:
  explicit PendingRecords(TRecordCollection& into) : into_(into), keys_(KeyLess{&into}) {}

  std::size_t Count() const { return blocks_.size(); }

  /// Takes the block unless it is refused as a duplicate; OutOfMemory when it cannot be
  /// held.
  InsertResult Add(Block block) {
    const std::uint8_t* key = block.get();
    bool keyTaken = false;
    try {
      if (!into_.Duplicates) {
        std::size_t index = 0;
        if (into_.Search(Span(key), index) || keys_.contains(key)) return InsertResult::Duplicate;
        keys_.insert(key);
        keyTaken = true;
      }
      blocks_.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
      if (keyTaken) keys_.erase(key);  // the block goes with this call
      return InsertResult::OutOfMemory;
    }
    return InsertResult::Inserted;
  }

  /// Puts the records into the collection where inserting them one by one in file
  /// order would have put them: in key order, and with Duplicates set each in front of
  /// the stored records of its key and of those read before it. False when memory ran
  /// out; the records taken so far then stay, as they would one by one.
  bool MergeInto(std::vector<Block>& items) {
    std::vector<Block> merged;
    try {
      merged.reserve(items.size() + blocks_.size());
    } catch (const std::bad_alloc&) {
      return InsertOneByOne();
    }
    const auto less = [this](const Block& a, const Block& b) {
      return into_.Compare(Span(a.get()), Span(b.get())) < 0;
    };
    if (into_.Duplicates) {
      // The last read of equal keys comes first; a stable sort keeps that.
      std::reverse(blocks_.begin(), blocks_.end());
      std::stable_sort(blocks_.begin(), blocks_.end(), less);
    } else {
      std::sort(blocks_.begin(), blocks_.end(), less);  // the keys are unique
    }
    // On equal keys std::merge takes the first range first: the new records.
    std::merge(std::make_move_iterator(blocks_.begin()), std::make_move_iterator(blocks_.end()),
               std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()),
               std::back_inserter(merged), less);
    items.swap(merged);
    blocks_.clear();
    return true;
  }

 private:
  struct KeyLess {
    const TRecordCollection* collection;
    bool operator()(const std::uint8_t* a, const std::uint8_t* b) const {
      return collection->Compare({a, collection->itemSize_}, {b, collection->itemSize_}) < 0;
    }
  };

  std::span<const std::uint8_t> Span(const std::uint8_t* block) const { return {block, into_.itemSize_}; }

  // Short of memory even for the merged list: the old way, record by record.
  bool InsertOneByOne() {
    for (Block& block : blocks_) {
      if (into_.InsertBlock(std::move(block)) == InsertResult::OutOfMemory) {
        blocks_.clear();
        return false;
      }
    }
    blocks_.clear();
    return true;
  }

  TRecordCollection& into_;
  std::vector<Block> blocks_;                    // file order
  std::set<const std::uint8_t*, KeyLess> keys_;  // the keys of blocks_ while Duplicates is false
};

bool TRecordCollection::LoadFromFile(std::string_view fileName) {
  std::FILE* file = OpenRegularStream(std::string(fileName));
  if (file == nullptr) return false;
  // The records are gathered first and merged in once, sorted: inserting each into the
  // sorted items would move them all for every record. The result is the same as
  // inserting them one by one in file order.
  PendingRecords pending(*this);
  bool ok = true;
  bool outOfMemory = false;
  for (;;) {
    int next = std::fgetc(file);
    if (next == EOF) {
      ok = std::ferror(file) == 0;
      break;
    }
    std::ungetc(next, file);
    if (itemSize_ == 0) {  // records of no bytes never reach the end of a non-empty file
      ok = false;
      break;
    }
    Block block = NewBlock(items_.size() + pending.Count());
    if (!block) {
      outOfMemory = true;
      break;
    }
    if (std::fread(block.get(), 1, itemSize_, file) != itemSize_) {
      ok = false;  // a read error, or a last record shorter than ItemSize
      break;
    }
    if (pending.Add(std::move(block)) == InsertResult::OutOfMemory) {
      outOfMemory = true;
      break;
    }
  }
  std::fclose(file);
  if (!pending.MergeInto(items_)) outOfMemory = true;
  if (outOfMemory) {
    UI().MessageBox("Datei " + std::string(fileName) + " hat zuviele Einträge", MessageKind::Warning, mbOK);
    return true;
  }
  return ok;
}

}  // namespace kovran
