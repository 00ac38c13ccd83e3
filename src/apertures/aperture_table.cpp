/*
 * Puts an interface of decoded apertures on a sorted collection of raw records, and gathers the
 * apertures a conversion uses. Lookups by name encode the name into a whole record first, because
 * the base collection compares records. AddUsedAperture fills a used table from a full one;
 * MergeApertures writes the records of one table over those of another. When memory runs out, both
 * set the aborted flag, and both do nothing once it is set.
 */
#include "apertures/aperture_table.h"

#include <algorithm>
#include <string>

#include "ui/user_interface.h"

namespace kovran {

namespace {

// A record holding only the name: the search key of the table.
TAperture::Record KeyOf(std::string_view name) {
  TAperture key;
  key.Name = name;
  return key.Encode();
}

}  // namespace

TApertureTable::TApertureTable() : TRecordCollection(TAperture::kRecordSize, kkString) {}

TAperture TApertureTable::Get(std::size_t index) const { return TAperture::Decode(At(index)); }

void TApertureTable::Set(std::size_t index, const TAperture& rec) {
  const TAperture::Record bytes = rec.Encode();
  // At gives a view into the stored record, so the copy changes the table without sorting it
  // again.
  std::span<std::uint8_t> stored = At(index);
  std::copy(bytes.begin(), bytes.end(), stored.begin());
}

bool TApertureTable::Search(std::string_view name, std::size_t& index) const {
  const TAperture::Record key = KeyOf(name);
  return TRecordCollection::Search(key, index);
}

bool TApertureTable::Find(std::string_view name, TAperture& rec) const {
  std::size_t index = 0;
  if (!Search(name, index)) return false;
  rec = Get(index);
  return true;
}

bool TApertureTable::FindDCode(long n, TAperture& rec) const { return Find(ApertureName(n), rec); }

bool TApertureTable::Put(const TAperture& rec) { return PutRecord(rec.Encode()); }

bool TApertureTable::PutRecord(std::span<const std::uint8_t> bytes) { return TRecordCollection::Put(bytes); }

bool TApertureTable::Add(const TAperture& rec) { return Insert(rec.Encode()); }

void PutAperture(TApertureTable& table, const TAperture& rec, bool& aborted) {
  if (table.Put(rec)) return;
  ErrorBox(kOutOfMemoryText);
  aborted = true;
}

void AddUsedAperture(long n, TApertureTable& used, const TApertureTable& full, bool& allDefined,
                     bool& aborted) {
  if (n < 10 || aborted) return;
  const std::string name = ApertureName(n);
  std::size_t index = 0;
  // Leaves allDefined as it is, even when the stored record is an undefined one.
  if (used.Search(name, index)) return;
  TAperture::Record bytes;
  if (full.Search(name, index)) {
    // Copies the raw bytes instead of decoding and encoding them, so the record arrives unchanged.
    std::copy_n(full.At(index).begin(), bytes.size(), bytes.begin());
  } else {
    TAperture rec;
    rec.Name = name;
    // The field is 16 bits wide; a larger D-code keeps its full name, which is the
    // key, and its number modulo 2^16 here.
    rec.DCode = static_cast<std::int16_t>(n);
    bytes = rec.Encode();
  }
  if (used.TryInsert(bytes) == TRecordCollection::InsertResult::OutOfMemory) {
    ErrorBox(kOutOfMemoryText);
    aborted = true;
    return;
  }
  // Tested on the final bytes, so a record of the full table with zero sizes and shape Round
  // clears the flag too.
  if (IsUndefined(TAperture::Decode(bytes))) allDefined = false;
}

void MergeApertures(const TApertureTable& from, TApertureTable& into, bool& aborted) {
  if (aborted || into.PutAll(from)) return;
  ErrorBox(kOutOfMemoryText);
  aborted = true;
}

}  // namespace kovran
