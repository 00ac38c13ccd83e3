// GbrChunkDrawing: the extended Gerber statements of one chunk of a drawing pass, made
// on the chunk's thread with the apertures the file defined before the pass.
#pragma once

#include <string_view>

#include "gerber/drawing_chunks.h"
#include "writers/gbr_apertures.h"
#include "writers/gbr_drawing.h"
#include "writers/gbr_stream.h"

namespace kovran {

/// The standard apertures of a frozen set; one that is not in it is noted as missing.
class GbrKnownApertures : public GbrApertureSource {
 public:
  explicit GbrKnownApertures(const GbrApertureCodes& codes) : codes_(codes) {}
  int Standard(GbrTemplate kind, double a, double b = 0.0) override;
  /// Macros are defined where they are first used, never before the pass.
  int Composite(const CompositeShape& shape) override;
  bool Missing() const { return missing_; }
  void Clear() { missing_ = false; }

 private:
  const GbrApertureCodes& codes_;
  GbrApertureKey lastKey_{GbrTemplate::Circle, -1.0, -1.0};  // tracks and pads come in runs
  int lastCode_ = 0;
  bool missing_ = false;
};

/// The same statements as TGbrConverter's primitives give, but for the state in force
/// at the chunk's start, which is stated again at its first use. A primitive of an
/// aperture not defined before the pass, and the primitives of extended Gerber input,
/// are refused (the pass draws the chunk itself). The memory grows with the chunk.
class GbrChunkDrawing : public ChunkDrawing {
 public:
  GbrChunkDrawing(const GbrApertureCodes& codes, const GbrPlacement& placement, std::int64_t maxSteps)
      : text_(maxSteps), known_(codes), drawing_(text_, known_, placement) {}

  void UseAperture(const TApertureInForce& aperture) override { drawing_.SetSquare(SquareShape(aperture)); }
  std::string_view Bytes() const override { return text_.Bytes(); }
  bool Refused() const override { return refused_ || known_.Missing(); }
  void Clear() override;
  /// The state the chunk's statements end in.
  const GbrStatements& Statements() const { return text_; }

  void DrawLine(double x1, double y1, double x2, double y2, double width) override;
  void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
               double width) override;
  void FlashSquare(double x, double y, double size) override;
  void FlashRound(double x, double y, double size) override;
  void FlashOctagon(double x, double y, double size) override;
  void FlashRing(double x, double y, double size) override;
  void FlashThermal(double x, double y, double size) override;
  void FlashRectangle(double x, double y, double sizeX, double sizeY) override;
  void FlashOval(double x, double y, double sizeX, double sizeY) override;
  // Extended Gerber files are drawn by the pass itself.
  void SetPolarity(bool clear) override;
  void FillRegion(const Outline& area) override;
  void FlashComposite(double x, double y, const CompositeShape& shape) override;

 private:
  GbrStatementText text_;
  GbrKnownApertures known_;
  GbrDrawing drawing_;
  bool refused_ = false;
};

}  // namespace kovran
