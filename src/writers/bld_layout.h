// Where a BLD drawing is placed and at which editor resolution: the pad grid, the
// offsets, the resolution steps and the display zoom. Lengths in millimetres.
#pragma once

#include <cstdint>

namespace kovran {

/// The pad grid of the editor.
inline constexpr double kBldPadGrid = 2.54;
/// The largest extent, in editor units, that keeps the chosen resolution.
inline constexpr double kBldMaxExtentUnits = 12000.0;

/// The new PadMin for the smallest pad coordinate padMin and the drawing's smallest
/// coordinate min: (Frac((padMin − min) / 2.54) − 1) × 2.54, in [−2.54, 0). Moving the
/// drawing by offset − min − the result puts the leftmost pad on a multiple of 2.54
/// plus offset.
double AlignedPadMin(double padMin, double min);

struct BldResolution {
  double EditorUnit = 0.0;  // mm per editor unit
  int Steps = 0;            // how often the chosen resolution was coarsened
};

/// Coarsens `resolution` (×1.25 and ×2 in turn) until `extent` mm take at most 12000
/// editor units. An extent that exceeds by no more than the noise of the decimal
/// millimetre values (a relative 1e-9) counts as fitting. A resolution that is not a
/// positive finite number, which would never fit, is replaced by 0.0254 first.
BldResolution ChooseEditorResolution(double extent, double resolution);

/// The editor's display zoom in percent that shows a drawing of width × height mm on
/// its 600 × 430 dot screen with 5 % margin, 10..8000; `previous` when either size is
/// 0.1 mm or less.
std::int16_t DisplayZoom(double width, double height, double editorUnit, std::int16_t previous);

}  // namespace kovran
