// The aperture record (the 27-byte TAperture of D-code table files), its shape codes
// and the name rule that keys every table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/cp437_string.h"

namespace kovran {

/// The Shape codes of a record. The field holds any 16-bit value; a code outside
/// 0..7 is shown and written as Round.
enum class ApertureShape : std::int16_t {
  Round = 0,
  Octagon = 1,
  Square = 2,
  Rectangle = 3,
  Passer = 4,     // registration target
  Isolation = 5,  // clearance ring
  Thermal = 6,
  Oval = 7,
};

/// One aperture. Sizes are millimetres: SizeX is the diameter, side or width (the
/// single size of every shape but Rectangle and Oval), SizeY the height of a
/// rectangle or oval and 0 for the others. Nothing here enforces that rule: the TOOL
/// readers keep it, the edit dialog may store any SizeY.
struct TAperture {
  /// "D" + the D-code in decimal; the table key, ordered by its code page 437 bytes.
  /// The bytes behind the length are kept so a decoded record encodes to the bytes it
  /// came from.
  Cp437String<10> Name;
  double SizeX = 0.0;  // mm
  double SizeY = 0.0;  // mm
  ApertureShape Shape = ApertureShape::Round;
  /// The number Name spells (10..999 from TOOL files); never used as a key.
  std::int16_t DCode = 0;

  static constexpr std::size_t kRecordSize = 27;
  using Record = std::array<std::uint8_t, kRecordSize>;

  /// Bytes 0-10 Name, 11-16 SizeX and 17-22 SizeY (six-byte reals), 23-24 Shape,
  /// 25-26 DCode (16-bit signed, little-endian).
  Record Encode() const;
  /// Reads the first 27 bytes; a shorter span reads as zero-filled.
  static TAperture Decode(std::span<const std::uint8_t> bytes);

  /// Name as UTF-8 text.
  std::string NameText() const;
};

/// "D" followed by n in decimal, no padding, cut to 10 characters: 10 → "D10".
std::string ApertureName(long n);

/// True when SizeX and SizeY are exactly 0 and Shape is Round: a D-code that a Gerber
/// file uses but no table defines.
bool IsUndefined(const TAperture& rec);

/// The list text of a shape in the D-code list, with its two leading blanks:
/// "  Rund" (also every unknown code), "  Achteck", "  Quadrat", "  RechtEck", "  Passer",
/// "  Isolation", "  Thermal", "  Oval".
std::string_view ShapeListText(ApertureShape shape);

/// True for Rectangle and Oval, the shapes whose SizeY counts.
bool HasSizeY(ApertureShape shape);

// Unit conversions around the record (plain multiplications and divisions).
inline constexpr double kMmPerInch = 25.4;
inline constexpr double kMmPerMil = 0.0254;

}  // namespace kovran
