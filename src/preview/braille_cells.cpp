/*
 * Packs each block of 2 by 4 picture dots into one braille character and one ink, producing the
 * cells row by row.
 */
#include "preview/braille_cells.h"

namespace kovran {

namespace {

constexpr char32_t kBrailleBlank = 0x2800;

}  // namespace

std::uint8_t BrailleDotBit(int column, int row) {
  if (row == 3) return static_cast<std::uint8_t>(column == 0 ? 0x40 : 0x80);
  return static_cast<std::uint8_t>(1u << (column * 3 + row));
}

char32_t BrailleChar(std::uint8_t bits) { return bits == 0 ? U' ' : kBrailleBlank + bits; }

std::vector<PictureCell> CellsOf(const DotPicture& picture, int columns, int rows) {
  std::vector<PictureCell> cells;
  if (columns <= 0 || rows <= 0) return cells;
  cells.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      std::uint8_t bits = 0;
      bool pad = false;
      for (int row = 0; row < kDotsPerCellY; ++row) {
        for (int column = 0; column < kDotsPerCellX; ++column) {
          const CellInk ink = picture.InkAt(c * kDotsPerCellX + column, r * kDotsPerCellY + row);
          if (ink == CellInk::None) continue;
          bits |= BrailleDotBit(column, row);
          pad = pad || ink == CellInk::Pad;
        }
      }
      // One pad dot decides the ink of the whole cell. A track dot at column 0, row 0 and a pad
      // dot at column 1, row 3 give bits 0x01 | 0x80 = 0x81, so the cell is U+2881 in pad ink.
      const CellInk ink = bits == 0 ? CellInk::None : pad ? CellInk::Pad : CellInk::Track;
      cells.push_back({BrailleChar(bits), ink});
    }
  }
  return cells;
}

}  // namespace kovran
