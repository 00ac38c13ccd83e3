/*
 * Builds the list line of an aperture from its name, its sizes in the display unit and its shape
 * word.
 */
#include "apertures/aperture_list_line.h"

#include "core/number_text.h"

namespace kovran {

namespace {

constexpr std::uint16_t kMilUnit = 1;

}  // namespace

// Records hold millimetres; the lists show the display unit.
std::string ApertureSizeText(double mm, std::uint16_t apertureUnit) {
  // 1.27 mm divided by 0.0254 shows as 50 in mil.
  return apertureUnit == kMilUnit ? FixedText(mm / kMmPerMil, 6, 0) : FixedText(mm, 6, 2);
}

std::string ApertureListLine(const TAperture& rec, std::uint16_t apertureUnit) {
  std::string line = rec.NameText() + " :";
  if (IsUndefined(rec)) return line + "    - undefiniert -";
  line += ApertureSizeText(rec.SizeX, apertureUnit);
  // Eight blanks replace " *" and a six-character size, so the shape word keeps its column.
  line += HasSizeY(rec.Shape) ? " *" + ApertureSizeText(rec.SizeY, apertureUnit) : std::string(8, ' ');
  line += ShapeListText(rec.Shape);
  return line;
}

}  // namespace kovran
