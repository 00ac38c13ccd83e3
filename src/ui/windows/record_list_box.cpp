/*
 * Shows fixed-size records as lines of a list, working on a private sorted copy so that edits
 * reach the source through a Store call. Both loaders feed Load, which builds a new collection,
 * installs it and then sets the range and the focus. Display, search and storing all read that
 * collection by line index. Focus changes go to the owner as a broadcast, double clicks into the
 * queue as a command.
 */
#include "ui/windows/record_list_box.h"

#include <algorithm>

#include "core/cp437.h"
#include "platform/tui/event.h"
#include "platform/tui/group.h"
#include "ui/user_interface.h"

namespace kovran {

TRecordListBox::TRecordListBox(const tui::Rect& bounds, std::uint16_t itemSize, std::uint8_t keyKind,
                               int columns, tui::ScrollBar* vScrollBar)
    : SortedListBox(bounds, columns, vScrollBar),
      itemSize_(itemSize),
      keyKind_(keyKind),
      list_(std::make_unique<TRecordCollection>(itemSize, keyKind)) {}

std::span<std::uint8_t> TRecordListBox::FocusedRecord() {
  const auto focused = static_cast<std::size_t>(FocusedItem());
  // A negative index becomes a huge unsigned value, so it also ends in the empty span.
  return focused < list_->Count() ? list_->At(focused) : std::span<std::uint8_t>();
}

template <typename Next>
void TRecordListBox::Load(Next next) {
  auto list = std::make_unique<TRecordCollection>(itemSize_, keyKind_);
  list->AllocationLimit = AllocationLimit;
  for (std::span<const std::uint8_t> record = next(); !record.empty(); record = next()) {
    // A refused duplicate is passed over and loading goes on; running out of memory ends it with
    // the records so far.
    if (list->TryInsert(record) == TRecordCollection::InsertResult::OutOfMemory) {
      UI().MessageBox("Zu viele Einträge, es werden nicht alle angezeigt", MessageKind::Warning, mbOK);
      break;
    }
  }
  // The old list lives until the new one is filled, so a source inside it can still be read while
  // loading.
  list_ = std::move(list);
  SetRange(static_cast<int>(list_->Count()));
  FocusItem(0);
}

void TRecordListBox::LoadFromArray(std::span<const std::uint8_t> records) {
  std::size_t offset = 0;
  Load([&]() -> std::span<const std::uint8_t> {
    // An incomplete record at the end is ignored: 25 bytes with an item size of 10 give two
    // records.
    if (offset + itemSize_ > records.size()) return {};
    offset += itemSize_;
    return records.subspan(offset - itemSize_, itemSize_);
  });
}

void TRecordListBox::LoadFromCollection(const TRecordCollection& source) {
  std::size_t index = 0;
  Load([&]() -> std::span<const std::uint8_t> {
    if (index == source.Count()) return {};
    return source.At(index++);
  });
}

void TRecordListBox::StoreToArray(std::span<std::uint8_t> records) const {
  const std::size_t count = std::min(list_->Count(), records.size() / itemSize_);
  for (std::size_t i = 0; i < count; ++i) std::ranges::copy(list_->At(i), records.begin() + i * itemSize_);
}

void TRecordListBox::StoreToCollection(TRecordCollection& target) const {
  // Pairs records by index without comparing keys, so both sides must hold them in matching order.
  for (std::size_t i = 0; i < list_->Count() && i < target.Count(); ++i)
    std::ranges::copy(list_->At(i), target.At(i).begin());
}

std::string TRecordListBox::GetText(int item, int maxWidth) const {
  if (item < 0 || static_cast<std::size_t>(item) >= list_->Count()) return {};
  return RecordText(list_->At(static_cast<std::size_t>(item)), maxWidth);
}

std::string TRecordListBox::SearchKey(int item) const {
  if (keyKind_ == kkInteger || keyKind_ == kkLongint || keyKind_ == kkPointer) return GetText(item, 255);
  if (item < 0 || static_cast<std::size_t>(item) >= list_->Count()) return {};
  const std::span<const std::uint8_t> record = list_->At(static_cast<std::size_t>(item));
  // The first byte is the text's length, capped to stay inside the record: a length of 200 in a
  // 10-byte record reads 9 bytes.
  const std::size_t length = std::min<std::size_t>(record[0], record.size() - 1);
  return Cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(record.data()) + 1, length));
}

void TRecordListBox::FocusItem(int item) {
  SortedListBox::FocusItem(item);
  // The pointer leads into the box's own copy and is good until the next load replaces the list.
  if (std::span<std::uint8_t> record = FocusedRecord(); !record.empty())
    tui::Message(Owner(), tui::evBroadcast, cmRecordFocused, record.data());
}

void TRecordListBox::HandleEvent(tui::Event& event) {
  if (event.what == tui::evMouseDown && event.doubleClick) {
    PutEvent(tui::Event::Command(cmEditRecord));
    ClearEvent(event);
    return;
  }
  SortedListBox::HandleEvent(event);
}

}  // namespace kovran
