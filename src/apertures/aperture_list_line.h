// The text of one line of the used D-code list: what the list box shows for a record,
// and what a run without a terminal prints for it.
#pragma once

#include <cstdint>
#include <string>

#include "apertures/aperture.h"

namespace kovran {

/// "D11 :    - undefiniert -" for an undefined record; otherwise Name, " :", SizeX,
/// then " *" and SizeY for rectangles and ovals or eight blanks for the other shapes,
/// then the shape text ("  Rund", ...). A size is right-aligned in 6 characters: in mm
/// with 2 decimals, or in mil (ApertureUnit 1) with none. A round D10 of 1.27 mm reads
/// "D10 :  1.27          Rund". The whole text; a list cuts it to its own width.
std::string ApertureListLine(const TAperture& rec, std::uint16_t apertureUnit);

/// A size of `mm` millimetres in the display unit, right-aligned in 6 characters: in mm
/// with 2 decimals, in mil (ApertureUnit 1) with none.
std::string ApertureSizeText(double mm, std::uint16_t apertureUnit);

}  // namespace kovran
