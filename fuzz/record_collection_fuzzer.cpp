// Fuzz target: a sorted record collection of any record size and key kind, driven by
// a sequence of inserts, searches, deletes, flag and limit changes, and saves with
// loads, each checked against a plain model: a vector kept in key order by a key
// comparison written out here. Addresses order the pointer kind, so there only the
// records held and their address order are checked.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "ui/plain_ui.h"
#include "ui/record_collection.h"

namespace {

using namespace kovran;
using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

/// Reads the operation bytes; past the end every read gives 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  /// Up to `n` bytes (fewer at the end of the input).
  Bytes Take(std::size_t n) {
    const std::size_t count = std::min(n, size_ - std::min(at_, size_));
    Bytes out(data_ + at_, data_ + at_ + count);
    at_ += count;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Keys as the record's first bytes: little-endian integers, missing bytes 0; texts a
// length byte and as many of the characters as there are.
long long Integer(const Bytes& key, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i)
    value |= static_cast<std::uint32_t>(i < key.size() ? key[i] : 0) << (8 * i);
  return width == 2 ? static_cast<std::int16_t>(value) : static_cast<std::int32_t>(value);
}

int ModelCompare(std::uint8_t kind, const Bytes& a, const Bytes& b) {
  if (kind == kkInteger || kind == kkLongint) {
    const std::size_t width = kind == kkInteger ? 2 : 4;
    const long long x = Integer(a, width);
    const long long y = Integer(b, width);
    return x == y ? 0 : (x > y ? 1 : -1);
  }
  const auto text = [](const Bytes& k) {
    return k.empty() ? Bytes{}
                     : Bytes(k.begin() + 1, k.begin() + 1 + std::min<std::size_t>(k[0], k.size() - 1));
  };
  const Bytes ta = text(a);
  const Bytes tb = text(b);
  return ta == tb ? 0 : (ta > tb ? 1 : -1);  // vector order: byte-wise, a prefix first
}

class Model {
 public:
  Model(std::uint16_t itemSize, std::uint8_t kind) : itemSize_(itemSize), kind_(kind) {}
  bool Duplicates = false;
  std::size_t Limit = kUnlimited;
  std::vector<Bytes> Records;

  /// Where the key is or would go: the first of equal keys.
  std::size_t LowerBound(const Bytes& key) const {
    std::size_t i = 0;
    while (i < Records.size() && ModelCompare(kind_, Records[i], key) < 0) ++i;
    return i;
  }
  bool Holds(const Bytes& key) const {
    const std::size_t i = LowerBound(key);
    return i < Records.size() && ModelCompare(kind_, Records[i], key) == 0;
  }
  TRecordCollection::InsertResult Insert(Bytes rec) {
    rec.resize(itemSize_, 0);
    if (Records.size() >= Limit) return TRecordCollection::InsertResult::OutOfMemory;
    if (kind_ != kkPointer) {  // a new block never equals a stored one
      if (Holds(rec) && !Duplicates) return TRecordCollection::InsertResult::Duplicate;
      Records.insert(Records.begin() + static_cast<std::ptrdiff_t>(LowerBound(rec)), std::move(rec));
    } else {
      Records.push_back(std::move(rec));
    }
    return TRecordCollection::InsertResult::Inserted;
  }

 private:
  std::uint16_t itemSize_;
  std::uint8_t kind_;
};

std::vector<Bytes> Held(const TRecordCollection& c) {
  std::vector<Bytes> out;
  for (std::size_t i = 0; i < c.Count(); ++i) out.emplace_back(c.At(i).begin(), c.At(i).end());
  return out;
}

void Check(const TRecordCollection& c, const Model& model) {
  std::vector<Bytes> held = Held(c);
  if (c.GetKeyKind() != kkPointer) {
    if (held != model.Records) std::abort();
    return;
  }
  for (std::size_t i = 1; i < c.Count(); ++i)
    if (c.Compare(c.At(i - 1), c.At(i)) >= 0 || !(c.At(i - 1).data() < c.At(i).data())) std::abort();
  std::vector<Bytes> expected = model.Records;
  std::sort(held.begin(), held.end());
  std::sort(expected.begin(), expected.end());
  if (held != expected) std::abort();
}

// Saves, checks the file, and loads it into a new collection of the same kind, which
// must hold what the model gets from inserting the file's records one by one.
void SaveAndLoad(const TRecordCollection& c) {
  const std::string name = fuzz::WorkDir() + "/RECORDS.DAT";
  if (!c.SaveToFile(name)) std::abort();
  const Bytes file = fuzz::ReadFile(name);
  Bytes inOrder;
  for (const Bytes& rec : Held(c)) inOrder.insert(inOrder.end(), rec.begin(), rec.end());
  if (file != inOrder) std::abort();

  TRecordCollection loaded(c.ItemSize(), c.GetKeyKind());
  loaded.Duplicates = c.Duplicates;
  Model expected(c.ItemSize(), c.GetKeyKind());
  expected.Duplicates = c.Duplicates;
  // Records of no bytes never reach the end of a file that holds any.
  const bool ok = c.ItemSize() > 0 || file.empty();
  for (std::size_t at = 0; c.ItemSize() > 0 && at < file.size(); at += c.ItemSize())
    expected.Insert(Bytes(file.begin() + at, file.begin() + at + c.ItemSize()));
  if (loaded.LoadFromFile(name) != ok) std::abort();
  Check(loaded, expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static PlainUserInterface silent(fuzz::Nowhere());
  SetUserInterface(&silent);
  Input in(data, size);
  // Record size 0..32; key kinds 0..5 (4 and 5 compare as texts).
  const auto itemSize = static_cast<std::uint16_t>(in.Byte() % 33);
  const auto kind = static_cast<std::uint8_t>(in.Byte() % 6);
  TRecordCollection c(itemSize, kind);
  Model model(itemSize, kind);

  for (int steps = 0; !in.Empty() && steps < 400; ++steps) {
    const std::uint8_t op = in.Byte();
    switch (op % 8) {
      case 0:
      case 1:
      case 2: {  // insert a record, the shorter one at the input's end zero-filled
        const Bytes rec = in.Take(itemSize);
        const TRecordCollection::InsertResult expected = model.Insert(rec);
        if (c.TryInsert(rec) != expected) std::abort();
        break;
      }
      case 3: {  // search for a key of up to ItemSize bytes
        const Bytes key = in.Take(std::min<std::size_t>(itemSize, op >> 3));
        std::size_t index = 0;
        const bool found = c.Search(key, index);
        if (kind == kkPointer) {
          if (found) std::abort();  // no stored block is the key's
        } else if (found != model.Holds(key) || index != model.LowerBound(key)) {
          std::abort();
        }
        break;
      }
      case 4: {  // delete a record
        if (c.Count() == 0) break;
        const std::size_t index = in.Byte() % c.Count();
        const Bytes gone(c.At(index).begin(), c.At(index).end());
        const auto it = kind == kkPointer ? std::find(model.Records.begin(), model.Records.end(), gone)
                                          : model.Records.begin() + static_cast<std::ptrdiff_t>(index);
        if (it == model.Records.end()) std::abort();
        model.Records.erase(it);
        c.AtFree(index);
        break;
      }
      case 5:
        c.Duplicates = model.Duplicates = !c.Duplicates;
        break;
      case 6: {  // a record limit of 0..15, or none
        const std::uint8_t limit = in.Byte();
        c.AllocationLimit = model.Limit = limit >= 16 ? kUnlimited : limit;
        break;
      }
      case 7:
        if ((op & 0x18) == 0) {
          c.FreeAll();
          model.Records.clear();
        } else {
          SaveAndLoad(c);
        }
        break;
    }
    Check(c, model);
  }
  SetUserInterface(nullptr);
  return 0;
}
