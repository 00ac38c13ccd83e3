/*
 * Stores the converted pieces as encoded records and tears a whole panel down. PanelCount follows
 * the number of the last piece handed in, and PanelPieceAt decodes a fresh copy on each call, so
 * changing the result leaves the stored record as it was.
 */
#include "panel/panel_model.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "panel/panel_piece.h"
#include "ui/record_collection.h"

namespace kovran {

std::unique_ptr<TRecordCollection> PanelPieces;
std::uint16_t PanelCount = 0;
std::unique_ptr<TPanelLayout> PanelLayout;

// The sum is an int: after 65535 it gives 65536, not 0.
int NextPieceNumber() { return PanelCount + 1; }

bool RecordPanelPiece(const TPanelPiece& piece) {
  PanelCount = piece.Number;
  if (PanelPieces == nullptr) {
    PanelPieces =
        std::make_unique<TRecordCollection>(static_cast<std::uint16_t>(TPanelPiece::kRecordSize), kkString);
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

void DeletePieceFile(const std::string& name) {
  struct stat info {};
  // lstat judges a link itself, so unlink removes the link and leaves its target alone.
  if (::lstat(name.c_str(), &info) != 0) return;
  if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) ::unlink(name.c_str());
}

void ResetPanel() {
  PanelLayout.reset();
  if (PanelPieces != nullptr) {
    // The records hold the file names, so the files must go before PanelPieces is freed.
    for (std::size_t i = 0; i < PanelPieces->Count(); ++i) DeletePieceFile(PanelPieceAt(i).FileName);
    PanelPieces.reset();
  }
  PanelCount = 0;
}

}  // namespace kovran
