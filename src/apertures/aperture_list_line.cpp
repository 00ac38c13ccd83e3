#include "apertures/aperture_list_line.h"

#include "core/number_text.h"

namespace kovran {

namespace {

constexpr std::uint16_t kMilUnit = 1;

/// Records hold millimetres; the list shows the display unit.
std::string SizeText(double mm, std::uint16_t apertureUnit) {
  return apertureUnit == kMilUnit ? FixedText(mm / kMmPerMil, 6, 0) : FixedText(mm, 6, 2);
}

}  // namespace

std::string ApertureListLine(const TAperture& rec, std::uint16_t apertureUnit) {
  std::string line = rec.NameText() + " :";
  if (IsUndefined(rec)) return line + "    - undefiniert -";
  line += SizeText(rec.SizeX, apertureUnit);
  line += HasSizeY(rec.Shape) ? " *" + SizeText(rec.SizeY, apertureUnit) : std::string(8, ' ');
  line += ShapeListText(rec.Shape);
  return line;
}

}  // namespace kovran
