// The element records of a BLD drawing file: one 37-byte record per pad, arc, line or
// rectangle, in editor units.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

namespace kovran {

/// Every record of a BLD file, header or element, has this size.
inline constexpr std::size_t kBldRecordSize = 37;
using BldRecordBytes = std::array<std::uint8_t, kBldRecordSize>;

/// The element kind byte (offset 10).
enum class BldKind : std::uint8_t {
  RoundPad = 0,
  SquarePad = 1,
  Arc = 2,
  Line = 3,
  Rectangle = 4,
  OctagonPad = 8,
  OvalPad = 9,
};

// The kind-dependent fields. All lengths are signed editor units; angles whole degrees.
struct BldRoundPad {
  std::int16_t Diameter = 0;
  std::int16_t Hole = 0;  // 0: no hole
  friend bool operator==(const BldRoundPad&, const BldRoundPad&) = default;
};
struct BldSquarePad {
  std::int16_t Edge = 0;
  friend bool operator==(const BldSquarePad&, const BldSquarePad&) = default;
};
/// Counter-clockwise from StartAngle to EndAngle around the element's position.
struct BldArc {
  std::int16_t StartAngle = 0;
  std::int16_t EndAngle = 0;
  std::int16_t RadiusX = 0;
  std::int16_t RadiusY = 0;
  std::int16_t Width = 0;
  friend bool operator==(const BldArc&, const BldArc&) = default;
};
/// From the element's position to (EndX, EndY).
struct BldLine {
  std::int16_t EndX = 0;
  std::int16_t EndY = 0;
  std::int16_t Width = 0;
  friend bool operator==(const BldLine&, const BldLine&) = default;
};
/// The element's position is the lower-left corner.
struct BldRectangle {
  bool FromLine = false;  // a stroke of a square aperture, not a rectangular flash
  std::int16_t Width = 0;
  std::int16_t Height = 0;
  friend bool operator==(const BldRectangle&, const BldRectangle&) = default;
};
struct BldOctagonPad {
  std::int16_t Size = 0;  // across the flats
  friend bool operator==(const BldOctagonPad&, const BldOctagonPad&) = default;
};
/// Width is the smaller size, Straight the length of the straight part between the
/// round ends; Rotation 90 lays the oval along X.
struct BldOvalPad {
  std::int16_t Width = 0;
  std::int16_t Straight = 0;
  std::int16_t Rotation = 0;  // degrees
  friend bool operator==(const BldOvalPad&, const BldOvalPad&) = default;
};

using BldShape =
    std::variant<BldRoundPad, BldSquarePad, BldArc, BldLine, BldRectangle, BldOctagonPad, BldOvalPad>;

/// One element record. Layout (little-endian, every byte not named is 0): 2 X, 4 Y,
/// 6 layer, 7 rotation (ovals only), 10 kind, then the kind's fields from 11 on.
struct TBldElement {
  std::int16_t X = 0;  // pads and arcs: centre; line: start; rectangle: lower-left corner
  std::int16_t Y = 0;
  std::uint8_t Layer = 0;
  BldShape Shape;

  BldKind Kind() const;
  BldRecordBytes Encode() const;
  /// The element a record holds; nullopt when its kind byte is no element kind (the
  /// header records). Bytes outside the element's fields are not looked at.
  static std::optional<TBldElement> Decode(const BldRecordBytes& bytes);

  friend bool operator==(const TBldElement&, const TBldElement&) = default;
};

}  // namespace kovran
