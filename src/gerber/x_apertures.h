// ApertureDictionary: the apertures an extended Gerber file defines (%AD), with the
// macros (%AM) they use, each as its flash shape and its record for the used D-code list.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "apertures/aperture.h"
#include "gerber/dcode_table.h"
#include "gerber/primitive_writer.h"
#include "gerber/x_macro.h"
#include "gerber/x_shapes.h"

namespace kovran {

enum class XApertureKind : std::uint8_t { Circle, Rectangle, Obround, Polygon, Macro };

/// One aperture, in millimetres.
struct XAperture {
  XApertureKind Kind = XApertureKind::Circle;
  double SizeX = 0.0;  // diameter, width, or the polygon's outer diameter
  double SizeY = 0.0;  // height of a rectangle or obround
  double Hole = 0.0;   // diameter of a round hole; 0 for none
  /// Whether no standard flash draws it exactly (a hole, a polygon, a macro): it is then
  /// flashed as Shape, built once.
  bool Composite = false;
  CompositeShape Shape;  // parts relative to the flash point, in millimetres
  XBox Extent;           // of the flash, relative to the flash point
  TAperture Record;      // for the used D-code list: name, sizes, the nearest shape code
  std::string ListText;  // of a composite, for the list: "Makro RoundRect", "Rund mit Bohrung"
};

class ApertureDictionary {
 public:
  /// Reads the inside of an %AD block ("ADD10C,0.5*", "ADD11ROUNDRECT,1X2X0.2*") with the
  /// file's unit; false when it is no definition, names a macro not defined before, or
  /// gives sizes no aperture has.
  bool Define(std::string_view block, double mmPerUnit);
  /// Reads the inside of an %AM block; false when it is no macro.
  bool DefineMacro(std::string_view block);

  /// The aperture of D-code Code, or nullptr when the file has not defined it. Stays
  /// valid while the dictionary lives (a redefinition gives a new one).
  const XAperture* Find(std::int32_t code) const;
  /// How many definitions (apertures and macros) were read.
  std::size_t Definitions() const { return apertures_.size() + macros_.size(); }

 private:
  std::deque<XAperture> apertures_;
  DCodeTable<std::size_t> index_;  // code → position in apertures_
  std::deque<ApertureMacro> macros_;
};

}  // namespace kovran
