// TRecordListDialog: a dialog around a record list box that edits an array or a
// collection of records and writes them back only when told to.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/tui/window.h"

namespace kovran {

class TRecordCollection;
class TRecordListBox;

class TRecordListDialog : public tui::Dialog {
 public:
  /// The records being edited: consecutive records in an array, or a collection.
  using Source = std::variant<std::span<std::uint8_t>, TRecordCollection*>;

  /// The descendant inserts its controls and sets ListBox; then LoadList, the modal
  /// run, and StoreList when the descendant's validation of the end says so.
  TRecordListDialog(const tui::Rect& bounds, std::uint16_t itemSize, Source source, std::string title);

  /// A copy of the focused record (empty while the list is).
  std::vector<std::uint8_t> GetData() const;
  /// Puts `record` (ItemSize bytes) over the focused record of the list.
  void SetData(std::span<const std::uint8_t> record);

  /// The commands 1100 to 1102 end the modal run.
  void HandleEvent(tui::Event& event) override;

  /// The list box, once the descendant has set it.
  TRecordListBox* List() const { return ListBox; }

  /// The source's records into the list.
  void LoadList();
  /// The list's records back over the source's.
  void StoreList();

 protected:
  TRecordListBox* ListBox = nullptr;
  std::uint16_t ItemSize;

 private:
  Source source_;
};

}  // namespace kovran
