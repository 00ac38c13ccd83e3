// DxfChunkDrawing: the DXF entities of one chunk of a drawing pass, made on the chunk's
// thread into memory of its own, with the converter's track rules.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gerber/drawing_chunks.h"
#include "writers/dxf_entity_writer.h"

namespace kovran {

/// The same bytes as TDxfConverter's pass gives for the chunk's statements, when no
/// track is open at its start and the layer is the one it started on (the pass checks
/// both). A chunk starts only after a statement that ends any track, and reads on past
/// its end until its track has ended. The memory grows with the chunk (about seven
/// times its Gerber bytes).
class DxfChunkDrawing final : public ChunkDrawing {
 public:
  explicit DxfChunkDrawing(DxfDrawingNames names) : entities_(std::move(names)) {}

  void UseAperture(const TApertureInForce& aperture) override;
  std::string_view Bytes() const override { return entities_.Text(); }
  bool Refused() const override { return refused_; }
  void Clear() override;
  std::unique_ptr<DrawingRules> NewRules(const double& curX, const double& curY, std::uint8_t mode) override;
  bool HoldsBack() const override { return true; }
  bool EndsHeld(const TPassState& state, const TMotion& motion) const override;
  bool Holding() const override { return !entities_.TrackEmpty(); }
  void EndOfReading() override { entities_.FlushTrack(); }
  void BeginDrawing(bool padLayer) override;

  bool StartsOnPadLayer() const { return startPad_; }
  bool EndsOnPadLayer() const { return entities_.PadLayer(); }
  /// The aperture in force, as the tracks take it: width 0 and round before a select.
  double ApertureWidth() const { return width_; }
  bool SquareAperture() const { return square_; }

  void SelectLayer(bool flash) override { entities_.SelectLayer(flash); }
  void DrawLine(double x1, double y1, double x2, double y2, double width) override {
    entities_.DrawLine(x1, y1, x2, y2, width);
  }
  void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
               double width) override {
    entities_.DrawArc(cx, cy, radius, startAngle, endAngle, width);
  }
  void FlashSquare(double x, double y, double size) override { entities_.FlashSquare(x, y, size); }
  void FlashRound(double x, double y, double size) override { entities_.FlashRound(x, y, size); }
  void FlashOctagon(double x, double y, double size) override { entities_.FlashOctagon(x, y, size); }
  void FlashRing(double x, double y, double size) override { entities_.FlashRing(x, y, size); }
  void FlashThermal(double x, double y, double size) override { entities_.FlashThermal(x, y, size); }
  void FlashRectangle(double x, double y, double sizeX, double sizeY) override {
    entities_.FlashRectangle(x, y, sizeX, sizeY);
  }
  void FlashOval(double x, double y, double sizeX, double sizeY) override {
    entities_.FlashOval(x, y, sizeX, sizeY);
  }
  // Extended Gerber files are drawn by the pass itself.
  void SetPolarity(bool clear) override;
  void FillRegion(const Outline& area) override;
  void FlashComposite(double x, double y, const CompositeShape& shape) override;

 private:
  /// The entities into memory: the chunk's text, and the open track's beside it.
  class MemoryEntities final : public DxfEntityWriter {
   public:
    explicit MemoryEntities(DxfDrawingNames names) : DxfEntityWriter(std::move(names)) {}
    std::string_view Text() const { return text_; }
    void ClearText() { text_.clear(); }

   protected:
    void Put(std::string_view bytes) override;
    bool Hold(std::string_view bytes) override;
    bool EmitHeld() override;
    void ClearHeld() override { track_.clear(); }
    bool Stopped() const override { return false; }
    void OutOfMemory() override {}

   private:
    std::string text_;
    std::string track_;
  };

  MemoryEntities entities_;
  double width_ = 0.0;
  bool square_ = false;
  bool startPad_ = false;
  bool refused_ = false;
};

}  // namespace kovran
