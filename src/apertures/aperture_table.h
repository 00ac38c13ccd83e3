// The aperture table: a sorted record collection of TAperture records keyed by Name,
// and the operations the conversion driver uses to fill and merge its two tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "apertures/aperture.h"
#include "ui/record_collection.h"

namespace kovran {

/// A TRecordCollection of 27-byte records with string keys: ordered by Name byte by
/// byte (D10, D100, D11, ..., D2, ...), duplicate names refused (the first stays).
/// Owning: the collection frees its records. LoadFromFile and SaveToFile (inherited)
/// read and write D-code table files; it can be handed to the list dialogs as the
/// TRecordCollection it is.
class TApertureTable : public TRecordCollection {
 public:
  TApertureTable();

  /// The record at Index (0 .. Count()-1), decoded.
  TAperture Get(std::size_t index) const;
  /// Overwrites the record at Index in place; its Name must stay the same, or the
  /// order breaks.
  void Set(std::size_t index, const TAperture& rec);

  /// True when a record of that name is stored; Index is where it is or would go.
  bool Search(std::string_view name, std::size_t& index) const;
  using TRecordCollection::Search;
  /// The record named `name`; false (Rec untouched) when there is none.
  bool Find(std::string_view name, TAperture& rec) const;
  /// The record of D-code n, looked up by ApertureName(n), never by the DCode field.
  bool FindDCode(long n, TAperture& rec) const;

  /// Stores a copy of Rec under its Name: over the stored record when the name is
  /// present (same index, same count), else inserted. False when memory ran out; the
  /// table is then unchanged.
  bool Put(const TAperture& rec);
  /// Put for a record's 27 bytes as they are (a shorter span is zero-filled, bytes
  /// beyond 27 are not read).
  bool PutRecord(std::span<const std::uint8_t> bytes);
  /// Inserts Rec unless its Name is present; false when refused or memory ran out.
  bool Add(const TAperture& rec);
};

/// Put, and when memory runs out: error box "Nicht genug Speicher !" and Aborted := true.
void PutAperture(TApertureTable& table, const TAperture& rec, bool& aborted);

/// Notes that the Gerber file uses D-code n. Nothing for n < 10 or when Aborted is set.
/// A name already in Used stays as it is; otherwise the record of Full (all 27 bytes)
/// or, when Full lacks it, an undefined record with Name and DCode set goes into Used,
/// and an undefined one clears AllDefined (the caller sets it true before the first
/// call). Out of memory: "Nicht genug Speicher !", Aborted := true, nothing inserted.
void AddUsedAperture(long n, TApertureTable& used, const TApertureTable& full, bool& allDefined,
                     bool& aborted);

/// PutAperture of every record of From into Into, in key order; stops when Aborted.
void MergeApertures(const TApertureTable& from, TApertureTable& into, bool& aborted);

}  // namespace kovran
