// ConversionDriver: the steps of one conversion around its writer: the aperture table,
// the extent pass, the used D-code list and the drawing passes.
#pragma once

#include <cstdint>
#include <memory>

#include "gerber/drawing_cuts.h"

namespace kovran {

class DrawingRules;
struct ExtendedCuts;
struct ExtentChunking;
class TConverter;

/// Drives the conversion's reading and its writer (the PrimitiveWriter contract) in the
/// order a writer's ConvertSteps asks for: RunConversion first, then its drawing passes.
/// Every step returns at once when the conversion is Aborted.
class ConversionDriver {
 public:
  explicit ConversionDriver(TConverter& conversion) : conversion_(conversion) {}

  /// Aperture tables, extent pass, used D-code list, merge and save.
  void RunConversion();
  /// Reads the file once: used D-codes and the output window (millimetres afterwards).
  void ExtentPass();
  /// The same, a large file read in chunks as Chunking says.
  void ExtentPass(const ExtentChunking& chunking);
  /// Mode kDrawEverything, kDrawLinesOnly (lines and arcs) or kDrawFlashesOnly, every
  /// draw and flash handed to the writer's primitives.
  void DrawingPass(std::uint8_t mode);
  /// The same with the writer's own Rules for the draws and flashes; a large file's
  /// chunks are drawn by the writer's ChunkDrawing, whose NewRules make the same output.
  void DrawingPass(std::uint8_t mode, DrawingRules& rules);
  /// The passes of a page: with PadHoles the lines first, then every pad with its hole
  /// over them; otherwise one pass. An extended file is always drawn in one pass, in its
  /// own order, for its clear polarity paints over what came before it.
  void PagePasses();
  /// The extent pass cut the file: it is large enough for the drawing passes in chunks.
  bool Cut() const { return !cuts_.Cuts.empty(); }

 private:
  /// A drawing pass; Cuts: where a writer that draws chunks may have them drawn.
  void Draw(std::uint8_t mode, DrawingRules& rules, const DrawingCuts* cuts);
  // The passes over an extended Gerber file (ExtendedGerber), which carries its own apertures.
  void RunExtendedConversion();
  void ExtendedExtentPass(const ExtentChunking& chunking);
  void ExtendedDrawingPass(std::uint8_t mode, DrawingRules& rules);

  TConverter& conversion_;
  DrawingCuts cuts_;                            // the extent pass's, for the drawing passes
  std::shared_ptr<ExtendedCuts> extendedCuts_;  // the same for an extended file
};

}  // namespace kovran
