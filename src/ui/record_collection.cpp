#include "ui/record_collection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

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

TRecordCollection::Block TRecordCollection::NewBlock() const {
  if (items_.size() >= AllocationLimit) return nullptr;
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
  Block block = NewBlock();
  if (!block) return InsertResult::OutOfMemory;
  // copy_n, not memcpy: an empty span may have no data pointer at all.
  std::copy_n(rec.data(), std::min<std::size_t>(rec.size(), itemSize_), block.get());
  return InsertBlock(std::move(block));
}

bool TRecordCollection::Insert(std::span<const std::uint8_t> rec) {
  return TryInsert(rec) == InsertResult::Inserted;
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

bool TRecordCollection::LoadFromFile(std::string_view fileName) {
  std::FILE* file = std::fopen(std::string(fileName).c_str(), "rb");
  if (file == nullptr) return false;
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
    Block block = NewBlock();
    if (!block) {
      outOfMemory = true;
      break;
    }
    if (std::fread(block.get(), 1, itemSize_, file) != itemSize_) {
      ok = false;  // a read error, or a last record shorter than ItemSize
      break;
    }
    if (InsertBlock(std::move(block)) == InsertResult::OutOfMemory) {
      outOfMemory = true;
      break;
    }
  }
  std::fclose(file);
  if (outOfMemory) {
    UI().MessageBox("Datei " + std::string(fileName) + " hat zuviele Einträge", MessageKind::Warning, mbOK);
    return true;
  }
  return ok;
}

}  // namespace kovran
