/*
 * Builds a flash centred on the origin from exposed and unexposed closed outlines: one pad first,
 * then possibly a round hole.
 */
#include "pictures/standard_flash.h"

#include <algorithm>

#include "apertures/aperture.h"

namespace kovran {

namespace {

Outline Disc(double radius) {
  Outline outline;
  outline.StartX = radius;
  // The single segment returns to the start point (radius, 0), so one arc around the origin closes
  // the disc.
  outline.Segments.push_back({radius, 0.0, true, 0.0, 0.0, false});
  return outline;
}

Outline Box(double width, double height) {
  const double w = width / 2.0;
  const double h = height / 2.0;
  Outline outline;
  outline.StartX = -w;
  outline.StartY = -h;
  outline.Segments = {{w, -h}, {w, h}, {-w, h}, {-w, -h}};
  return outline;
}

}  // namespace

CompositeShape StandardFlashOutlines(std::int16_t shape, double size, double sizeY, double hole) {
  CompositeShape result;
  double smaller = size;
  switch (static_cast<ApertureShape>(shape)) {
    case ApertureShape::Square:
      result.Parts.push_back({true, Box(size, size)});
      break;
    case ApertureShape::Rectangle:
      result.Parts.push_back({true, Box(size, sizeY)});
      smaller = std::min(size, sizeY);
      break;
    default:
      result.Parts.push_back({true, Disc(size / 2.0)});
      break;
  }
  // The pad's smaller side decides: a 60 by 40 rectangle takes a hole of 39 but none of 40.
  if (hole > 0.0 && smaller > hole) result.Parts.push_back({false, Disc(hole / 2.0)});
  return result;
}

}  // namespace kovran
