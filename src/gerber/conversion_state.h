// The state one conversion keeps besides its reading: the output window the extent pass
// finds, the scale and offsets of the drawing passes, and the aperture tables.
#pragma once

#include <memory>
#include <string>

#include "apertures/aperture_table.h"
#include "apertures/fixed_apertures.h"

namespace kovran {

/// The window of every draw and flash and the lower left of the flash points: Gerber
/// units while the extent pass reads, millimetres after it.
struct TOutputWindow {
  double XMin = 1e38;
  double XMax = -1e38;
  double YMin = 1e38;
  double YMax = -1e38;
  double PadMinX = 0.0;  // XMin, YMin without flashes
  double PadMinY = 0.0;
};

/// What the writer sets: coordinates reaching a primitive are Gerber value × CoordScale
/// plus the offsets; sizes are millimetres × SizeScale.
struct TOutputScale {
  double CoordScale = 1.0;  // Gerber units to output units
  double SizeScale = 1.0;   // aperture millimetres to output units
  double OffsetX = 0.0;     // output units, added to every absolute coordinate of a drawing pass
  double OffsetY = 0.0;
};

/// The aperture tables of a conversion, which the conversion driver makes and fills.
struct TConversionTables {
  std::unique_ptr<TApertureTable> UsedApertures;  // the D-codes the file uses, as edited
  std::unique_ptr<TApertureTable> Apertures;      // the full table
  bool AllDefined = true;                         // every used D-code has a defined aperture
  std::string Source;                             // the TOOL or table file the apertures came from
  FixedApertures Fixed;                           // of an extended file: the used apertures no record holds
};

}  // namespace kovran
