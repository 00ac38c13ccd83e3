// Element records: each kind's fields at their fixed offsets.
#include "writers/bld_record.h"

#include <span>
#include <type_traits>

#include "core/record_codec.h"

namespace kovran {

namespace {

// Converts elements to their fixed-size records and back. Encode writes the common fields and the
// kind byte, then lets the shape held in the variant select its EncodeFields overload. Decode goes
// the other way: the kind byte selects the case in DecodeShape, and position and layer are read
// once that has succeeded. Both directions state the field offsets separately, so a moved field
// must be changed in EncodeFields and in DecodeShape alike.
constexpr std::size_t kXOffset = 2;
constexpr std::size_t kLayerOffset = 6;
constexpr std::size_t kRotationOffset = 7;
constexpr std::size_t kKindOffset = 10;
// An oval's straight part lies far from its width at 11 and takes bytes 33 and 34.
constexpr std::size_t kOvalStraightOffset = 33;

/// A writer positioned at `offset` of the record.
RecordWriter At(BldRecordBytes& bytes, std::size_t offset) {
  return RecordWriter(std::span(bytes).subspan(offset));
}
// Overload resolution picks this one for a const record, so decoding gets a reader where encoding
// gets a writer.
RecordReader At(const BldRecordBytes& bytes, std::size_t offset) {
  return RecordReader(std::span(bytes).subspan(offset));
}

// Each Integer moves the writer on by two bytes, so the diameter is at 11 and the hole at 13.
void EncodeFields(const BldRoundPad& pad, BldRecordBytes& bytes) {
  RecordWriter out = At(bytes, 11);
  out.Integer(pad.Diameter);
  out.Integer(pad.Hole);
}
// The edge is at 13, not at 11 where the round and octagon pads keep their size.
void EncodeFields(const BldSquarePad& pad, BldRecordBytes& bytes) { At(bytes, 13).Integer(pad.Edge); }
void EncodeFields(const BldArc& arc, BldRecordBytes& bytes) {
  RecordWriter out = At(bytes, 11);
  out.Integer(arc.StartAngle);
  out.Integer(arc.EndAngle);
  out.Integer(arc.RadiusX);
  out.Integer(arc.RadiusY);
  At(bytes, 20).Integer(arc.Width);  // byte 19 stays 0
}
void EncodeFields(const BldLine& line, BldRecordBytes& bytes) {
  RecordWriter out = At(bytes, 11);
  out.Integer(line.EndX);
  out.Integer(line.EndY);
  out.Integer(line.Width);
}
// The one-byte flag at 13 puts the width at 14 and the height at 16, so the order of these calls
// fixes the offsets.
void EncodeFields(const BldRectangle& rect, BldRecordBytes& bytes) {
  RecordWriter out = At(bytes, 13);
  out.Byte(rect.FromLine ? 1 : 0);
  out.Integer(rect.Width);
  out.Integer(rect.Height);
}
void EncodeFields(const BldOctagonPad& pad, BldRecordBytes& bytes) { At(bytes, 11).Integer(pad.Size); }
void EncodeFields(const BldOvalPad& pad, BldRecordBytes& bytes) {
  // Rotation lies before the kind byte, at 7 and 8, outside the area of the other shape fields.
  At(bytes, kRotationOffset).Integer(pad.Rotation);
  At(bytes, 11).Integer(pad.Width);
  At(bytes, kOvalStraightOffset).Integer(pad.Straight);
}

// Maps a shape type to its kind byte. The variant's index can't serve for this: the octagon pad
// has index 5 but kind 8. A type added to BldShape needs a branch here, an EncodeFields overload
// and a case in DecodeShape.
template <typename Shape>
constexpr BldKind KindOf() {
  if constexpr (std::is_same_v<Shape, BldRoundPad>) return BldKind::RoundPad;
  if constexpr (std::is_same_v<Shape, BldSquarePad>) return BldKind::SquarePad;
  if constexpr (std::is_same_v<Shape, BldArc>) return BldKind::Arc;
  if constexpr (std::is_same_v<Shape, BldLine>) return BldKind::Line;
  if constexpr (std::is_same_v<Shape, BldRectangle>) return BldKind::Rectangle;
  if constexpr (std::is_same_v<Shape, BldOctagonPad>) return BldKind::OctagonPad;
  if constexpr (std::is_same_v<Shape, BldOvalPad>) return BldKind::OvalPad;
}

std::optional<BldShape> DecodeShape(std::uint8_t kind, const BldRecordBytes& bytes) {
  // The enum has a fixed underlying type, so casting an arbitrary byte is well defined; a value
  // such as 5 matches no case and falls through to nullopt.
  switch (static_cast<BldKind>(kind)) {
    case BldKind::RoundPad: {
      RecordReader in = At(bytes, 11);
      BldRoundPad pad;
      pad.Diameter = in.Integer();
      pad.Hole = in.Integer();
      return pad;
    }
    case BldKind::SquarePad:
      return BldSquarePad{At(bytes, 13).Integer()};
    case BldKind::Arc: {
      RecordReader in = At(bytes, 11);
      BldArc arc;
      arc.StartAngle = in.Integer();
      arc.EndAngle = in.Integer();
      arc.RadiusX = in.Integer();
      arc.RadiusY = in.Integer();
      arc.Width = At(bytes, 20).Integer();
      return arc;
    }
    case BldKind::Line: {
      RecordReader in = At(bytes, 11);
      BldLine line;
      line.EndX = in.Integer();
      line.EndY = in.Integer();
      line.Width = in.Integer();
      return line;
    }
    case BldKind::Rectangle: {
      RecordReader in = At(bytes, 13);
      BldRectangle rect;
      // A nonzero byte counts as true, yet encoding writes 1, so a flag of 2 would come back as 1.
      rect.FromLine = in.Byte() != 0;
      rect.Width = in.Integer();
      rect.Height = in.Integer();
      return rect;
    }
    case BldKind::OctagonPad:
      return BldOctagonPad{At(bytes, 11).Integer()};
    case BldKind::OvalPad: {
      BldOvalPad pad;
      pad.Rotation = At(bytes, kRotationOffset).Integer();
      pad.Width = At(bytes, 11).Integer();
      pad.Straight = At(bytes, kOvalStraightOffset).Integer();
      return pad;
    }
  }
  return std::nullopt;
}

}  // namespace

BldKind TBldElement::Kind() const {
  // The visitor sees a const reference; decay_t strips that, as otherwise none of the comparisons
  // in KindOf would match.
  return std::visit([](const auto& shape) { return KindOf<std::decay_t<decltype(shape)>>(); }, Shape);
}

BldRecordBytes TBldElement::Encode() const {
  // The zero fill supplies the bytes that no field writes, so equal elements give equal records.
  BldRecordBytes bytes{};
  RecordWriter position = At(bytes, kXOffset);
  position.Integer(X);
  position.Integer(Y);
  At(bytes, kLayerOffset).Byte(Layer);
  At(bytes, kKindOffset).Byte(static_cast<std::uint8_t>(Kind()));
  std::visit([&bytes](const auto& shape) { EncodeFields(shape, bytes); }, Shape);
  return bytes;
}

std::optional<TBldElement> TBldElement::Decode(const BldRecordBytes& bytes) {
  std::optional<BldShape> shape = DecodeShape(bytes[kKindOffset], bytes);
  // Tested before the other fields are read, so a record of another sort yields no half-filled
  // element.
  if (!shape) return std::nullopt;
  TBldElement element;
  RecordReader position = At(bytes, kXOffset);
  element.X = position.Integer();
  element.Y = position.Integer();
  element.Layer = bytes[kLayerOffset];
  element.Shape = *shape;
  return element;
}

}  // namespace kovran
