// The dot-to-cell mapping of a preview: a picture of dots, each dark, track or pad,
// becomes text cells of braille characters, two dots across and four down each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovran {

inline constexpr int kDotsPerCellX = 2;
inline constexpr int kDotsPerCellY = 4;

/// What a dot or a cell shows; a cell with a pad dot shows the pad.
enum class CellInk : std::uint8_t { None, Track, Pad };

struct PictureCell {
  char32_t Ch = U' ';  // a blank for a cell without lit dots
  CellInk Ink = CellInk::None;

  friend bool operator==(const PictureCell&, const PictureCell&) = default;
};

/// The bit of the dot in Column 0..1 and Row 0..3 of a braille cell (U+2800 + bits):
/// rows 0..2 of the left column are bits 0..2, of the right column bits 3..5, row 3
/// bits 6 and 7.
std::uint8_t BrailleDotBit(int column, int row);

/// The braille character of the dots Bits, or a blank when none is lit.
char32_t BrailleChar(std::uint8_t bits);

/// A picture of dots as cairo's ARGB32 pixels (premultiplied, alpha in the top byte),
/// tracks painted red and pads green; Stride pixels a row; not owned.
struct DotPicture {
  /// A dot is lit when more than a quarter of it is covered, so a track of one dot's
  /// width stays unbroken however it lies on the dots.
  static constexpr std::uint32_t kLitAlpha = 63;

  const std::uint32_t* Pixels = nullptr;
  int Width = 0;
  int Height = 0;
  int Stride = 0;

  /// Dots outside the picture are dark; a lit dot is a pad where the green share is
  /// at least the red one (an edge where both meet).
  CellInk InkAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return CellInk::None;
    const std::uint32_t p =
        Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Stride) + static_cast<std::size_t>(x)];
    if ((p >> 24) <= kLitAlpha) return CellInk::None;
    return ((p >> 8) & 0xFF) >= ((p >> 16) & 0xFF) ? CellInk::Pad : CellInk::Track;
  }
};

/// The Columns × Rows cells over the picture, row by row: cell (C, R) shows the dots
/// 2C, 2C + 1 across and 4R .. 4R + 3 down.
std::vector<PictureCell> CellsOf(const DotPicture& picture, int columns, int rows);

}  // namespace kovran
