/*
 * Packs an aperture into its fixed 27-byte record and back, and holds the small name and shape
 * rules that tables and lists share. Encode and Decode walk the same fields in the same order, so
 * a change to one must be made in the other.
 */
#include "apertures/aperture.h"

#include <algorithm>
#include <string>

#include "core/record_codec.h"

namespace kovran {

TAperture::Record TAperture::Encode() const {
  Record bytes{};
  RecordWriter out(bytes);
  out.Text(Name);
  out.Real(SizeX);
  out.Real(SizeY);
  out.Integer(static_cast<std::int16_t>(Shape));
  out.Integer(DCode);
  return bytes;
}

TAperture TAperture::Decode(std::span<const std::uint8_t> bytes) {
  Record padded{};
  // A short span leaves the zero tail of padded in place; a longer one is cut at 27 bytes.
  std::copy_n(bytes.begin(), std::min(bytes.size(), padded.size()), padded.begin());
  RecordReader in(padded);
  TAperture rec;
  rec.Name = in.Text<10>();
  rec.SizeX = in.Real();
  rec.SizeY = in.Real();
  // The code is not range-checked: a stored 9 stays 9 and encodes as 9 again.
  rec.Shape = static_cast<ApertureShape>(in.Integer());
  rec.DCode = in.Integer();
  return rec;
}

std::string TAperture::NameText() const { return Name.Str(); }

// The cut acts from ten digits on: 1234567890 gives D123456789.
std::string ApertureName(long n) { return ("D" + std::to_string(n)).substr(0, 10); }

bool IsUndefined(const TAperture& rec) {
  return rec.SizeX == 0.0 && rec.SizeY == 0.0 && rec.Shape == ApertureShape::Round;
}

std::string_view ShapeListText(ApertureShape shape) {
  switch (shape) {
    case ApertureShape::Octagon:
      return "  Achteck";
    case ApertureShape::Square:
      return "  Quadrat";
    case ApertureShape::Rectangle:
      return "  RechtEck";
    case ApertureShape::Passer:
      return "  Passer";
    case ApertureShape::Isolation:
      return "  Isolation";
    case ApertureShape::Thermal:
      return "  Thermal";
    case ApertureShape::Oval:
      return "  Oval";
    default:
      return "  Rund";
  }
}

bool HasSizeY(ApertureShape shape) {
  return shape == ApertureShape::Rectangle || shape == ApertureShape::Oval;
}

}  // namespace kovran
