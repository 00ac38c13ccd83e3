// TRecordListBox: a sorted list box over private copies of fixed-size records, whose
// descendants say how a record reads as a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>

#include "platform/tui/list_viewer.h"
#include "ui/record_collection.h"

namespace kovran {

/// Broadcast to the owner when a record takes the focus; info: the record's first byte.
inline constexpr std::uint16_t cmRecordFocused = 806;
/// A double click on a line: edit the focused record.
inline constexpr std::uint16_t cmEditRecord = 1100;

class TRecordListBox : public tui::SortedListBox {
 public:
  TRecordListBox(const tui::Rect& bounds, std::uint16_t itemSize, std::uint8_t keyKind, int columns,
                 tui::ScrollBar* vScrollBar);

  /// The line of a record, at most `maxWidth` characters shown.
  virtual std::string RecordText(std::span<const std::uint8_t> record, int maxWidth) const = 0;

  std::uint16_t ItemSize() const { return itemSize_; }
  /// The copies shown, in key order.
  const TRecordCollection& List() const { return *list_; }
  /// The record under the focus; empty while the list is empty.
  std::span<std::uint8_t> FocusedRecord();

  /// Shows copies of the consecutive records of `records` (ItemSize bytes each; a
  /// record whose key is shown already is left out). When memory runs out, "Zu viele
  /// Einträge, es werden nicht alle angezeigt" and the records copied so far. The owner
  /// hears cmRecordFocused for the first record.
  void LoadFromArray(std::span<const std::uint8_t> records);
  /// As LoadFromArray, with the records of `source` in its order.
  void LoadFromCollection(const TRecordCollection& source);
  /// Copies the shown records, in key order, over the first records of `records`, as
  /// many as both hold.
  void StoreToArray(std::span<std::uint8_t> records) const;
  /// Copies shown record i over record i of `target` for every shown record (the
  /// target holds at least as many).
  void StoreToCollection(TRecordCollection& target) const;

  /// How many copies a new list may hold before it counts as out of memory; unlimited
  /// unless a test lowers it.
  std::size_t AllocationLimit = std::numeric_limits<std::size_t>::max();

  std::string GetText(int item, int maxWidth) const override;
  /// String keys search by their text; other keys by the line.
  std::string SearchKey(int item) const override;
  /// Focuses the item and tells the owner (cmRecordFocused).
  void FocusItem(int item) override;
  /// A double click becomes cmEditRecord.
  void HandleEvent(tui::Event& event) override;

 private:
  /// Copies records into a new list until `next` gives none; installs it.
  template <typename Next>
  void Load(Next next);

  std::uint16_t itemSize_;
  std::uint8_t keyKind_;
  std::unique_ptr<TRecordCollection> list_;
};

}  // namespace kovran
