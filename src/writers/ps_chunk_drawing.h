// PsChunkDrawing: the PostScript primitives of one chunk of a drawing pass, formatted on
// the chunk's thread into memory of its own.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "gerber/drawing_chunks.h"
#include "writers/ps_lines.h"

namespace kovran {

/// The same lines as TPsConverter's primitives give, as text with CR LF. The memory
/// grows with the chunk (about twice its Gerber bytes).
class PsChunkDrawing : public ChunkDrawing {
 public:
  void UseAperture(const TApertureInForce& aperture) override { square_ = SquareShape(aperture); }
  std::string_view Bytes() const override { return {text_.data(), size_}; }
  bool Refused() const override { return refused_; }
  void Clear() override;
  void BeginExtended(bool clear, std::span<const std::int16_t> composites) override;

  /// The polarity at the chunk's start and its end.
  bool StartClear() const { return startClear_; }
  bool EndClear() const { return clear_; }
  /// The composites whose procedures the chunk took as written before it, and those it
  /// wrote, in order.
  const std::vector<std::int16_t>& KnownComposites() const { return known_; }
  const std::vector<std::int16_t>& DefinedComposites() const { return defined_; }

  void SetSquareAperture(bool square) override;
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
  void SetPolarity(bool clear) override;
  void FillRegion(const Outline& area) override;
  void FlashComposite(double x, double y, const CompositeShape& shape) override;

 private:
  void Put(const PsLine& line);

  std::vector<char> text_;
  std::size_t size_ = 0;
  bool square_ = false;
  bool refused_ = false;
  bool startClear_ = false;
  bool clear_ = false;
  std::vector<std::int16_t> known_;
  std::vector<std::int16_t> defined_;
  std::unordered_set<std::int16_t> written_;  // known_ and defined_
};

}  // namespace kovran
