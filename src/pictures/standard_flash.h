// StandardFlashOutlines: a standard aperture's flash at the origin as a CompositeShape.
#pragma once

#include <cstdint>

#include "gerber/primitive_writer.h"

namespace kovran {

/// The flash of shape code Shape at the origin (SizeY for rectangles and ovals); with
/// Hole > 0 a pad larger than it gets the hole as its last, unexposed part.
CompositeShape StandardFlashOutlines(std::int16_t shape, double size, double sizeY, double hole);

}  // namespace kovran
