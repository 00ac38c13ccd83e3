// TPanelPiece: one board converted into a panel piece file, and its 115-byte record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kovran {

/// In PanelPieces: the board as converted. In the copy a board window holds: the
/// board as placed, Width and Height then being its cells on the sheet.
struct TPanelPiece {
  std::string FileName;      // full name of the piece file: the key; at most 79 bytes
  std::uint16_t Number = 0;  // counted from 1 since the last ResetPanel
  double Width = 0.0;        // mm: extent in X × PsScale, without margins
  double Height = 0.0;       // mm: extent in Y × PsScale
  double PosX = 0.0;         // mm: lower-left corner of the board's area on the sheet
  double PosY = 0.0;         // mm, upwards from the bottom edge of the sheet
  double Margin = 0.0;       // mm: PsMargin at conversion time
  bool Rotated = false;      // placed turned by 90 degrees
  bool Inverse = false;      // converted inverse (PsOptions bit 0)
  bool Mirrored = false;     // converted mirrored (PsOptions bit 1)

  static constexpr std::size_t kRecordSize = 115;
  static constexpr std::size_t kMaxFileName = 79;
  using Record = std::array<std::uint8_t, kRecordSize>;

  /// FileName as string[79] (a longer name is cut: callers keep names within 79
  /// bytes), Number as a word, the five Reals as six-byte reals, the flags as bytes.
  Record Encode() const;
  /// Every pattern decodes; a flag byte other than 0 reads as true.
  static TPanelPiece Decode(const Record& bytes);
};

}  // namespace kovran
