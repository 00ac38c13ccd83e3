#include "panel/panel_model.h"

#include <unistd.h>

#include <string>

#include "panel/panel_piece.h"
#include "ui/record_collection.h"

namespace kovran {

std::unique_ptr<TRecordCollection> PanelPieces;
std::uint16_t PanelCount = 0;
std::unique_ptr<TPanelLayout> PanelLayout;

bool RecordPanelPiece(const TPanelPiece& piece) {
  if (PanelPieces == nullptr) {
    PanelPieces = std::make_unique<TRecordCollection>(static_cast<std::uint16_t>(TPanelPiece::kRecordSize), kkString);
    PanelPieces->Duplicates = true;
  }
  const TPanelPiece::Record record = piece.Encode();
  return PanelPieces->TryInsert(record) == TRecordCollection::InsertResult::Inserted;
}

TPanelPiece PanelPieceAt(std::size_t index) {
  TPanelPiece::Record record{};
  const auto bytes = PanelPieces->At(index);
  for (std::size_t i = 0; i < record.size() && i < bytes.size(); ++i) record[i] = bytes[i];
  return TPanelPiece::Decode(record);
}

void ResetPanel() {
  PanelLayout.reset();
  if (PanelPieces != nullptr) {
    // unlink, not remove: a directory put in a piece file's place stays.
    for (std::size_t i = 0; i < PanelPieces->Count(); ++i) ::unlink(PanelPieceAt(i).FileName.c_str());
    PanelPieces.reset();
  }
  PanelCount = 0;
}

}  // namespace kovran
