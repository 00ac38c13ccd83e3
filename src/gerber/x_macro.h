// ApertureMacro: an aperture macro (%AM) of an extended Gerber file, its statements as
// written, and its expansion for the parameters of an aperture into shape parts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gerber/primitive_writer.h"

namespace kovran {

/// One statement of a macro: a primitive with its modifier expressions, or a variable
/// assignment ($n=expression). Comments (primitive 0) are not kept.
struct MacroStatement {
  int Code = 0;      // primitive code; 0 for an assignment
  int Variable = 0;  // the $n an assignment sets
  std::vector<std::string> Modifiers;
};

struct ApertureMacro {
  std::string Name;
  std::vector<MacroStatement> Statements;
};

/// Reads the inside of an %AM block ("AMDONUT*1,1,$1,0,0*1,0,$2,0,0*"). False when it is
/// no macro definition or names a primitive that is not read: 1 circle, 2 and 20 vector
/// line, 21 centre line, 22 lower-left line, 4 outline, 5 polygon, 7 thermal, 0 comment.
bool ReadMacro(std::string_view block, ApertureMacro& macro);

/// The parts of the macro with Parameters as $1, $2 ..., in millimetres (MmPerUnit for
/// the file's unit), relative to the flash point. False when an expression does not
/// evaluate or a primitive's modifiers do not describe its shape.
bool ExpandMacro(const ApertureMacro& macro, const std::vector<double>& parameters, double mmPerUnit,
                 std::vector<ShapePart>& parts);

}  // namespace kovran
