/*
 * Runs a modal dialog over a list of records that comes from an array or a collection. LoadList
 * and StoreList pick the list call by the alternative source_ holds, while GetData and SetData
 * copy the focused record out and in between them. With ListBox still null, these four do nothing
 * or return an empty result.
 */
#include "ui/windows/record_list_dialog.h"

#include <algorithm>

#include "platform/tui/event.h"
#include "ui/record_collection.h"
#include "ui/windows/record_list_box.h"

namespace kovran {

TRecordListDialog::TRecordListDialog(const tui::Rect& bounds, std::uint16_t itemSize, Source source,
                                     std::string title)
    : Dialog(bounds, std::move(title)), ItemSize(itemSize), source_(source) {}

std::vector<std::uint8_t> TRecordListDialog::GetData() const {
  if (ListBox == nullptr) return {};
  std::span<const std::uint8_t> record = ListBox->FocusedRecord();
  return {record.begin(), record.end()};
}

void TRecordListDialog::SetData(std::span<const std::uint8_t> record) {
  if (ListBox == nullptr) return;
  std::span<std::uint8_t> focused = ListBox->FocusedRecord();
  // The shorter length wins: a 10-byte record over a focused one of 8 bytes copies 8, and an empty
  // list takes nothing.
  std::copy_n(record.begin(), std::min(record.size(), focused.size()), focused.begin());
  ListBox->Invalidate();
}

void TRecordListDialog::HandleEvent(tui::Event& event) {
  Dialog::HandleEvent(event);
  // Matches cmEditRecord and the next two commands, after the base handler has had the event.
  if (event.what == tui::evCommand && event.command >= cmEditRecord && event.command <= cmEditRecord + 2) {
    EndModal(event.command);
    ClearEvent(event);
  }
}

void TRecordListDialog::LoadList() {
  if (ListBox == nullptr) return;
  if (auto* collection = std::get_if<TRecordCollection*>(&source_)) {
    ListBox->LoadFromCollection(**collection);
  } else {
    ListBox->LoadFromArray(std::get<std::span<std::uint8_t>>(source_));
  }
}

void TRecordListDialog::StoreList() {
  if (ListBox == nullptr) return;
  if (auto* collection = std::get_if<TRecordCollection*>(&source_)) {
    ListBox->StoreToCollection(**collection);
  } else {
    ListBox->StoreToArray(std::get<std::span<std::uint8_t>>(source_));
  }
}

}  // namespace kovran
