#include "writers/dxf_chunk_drawing.h"

#include "writers/dxf_track_rules.h"

namespace kovran {

namespace {

constexpr std::size_t kFirstBytes = 512 * 1024;

/// The chunk's current point and the drawing's aperture in force.
struct ChunkPen {
  const double& CurX;
  const double& CurY;
  const DxfChunkDrawing& Drawing;
  double ApertureWidth() const { return Drawing.ApertureWidth(); }
  bool SquareAperture() const { return Drawing.SquareAperture(); }
};

}  // namespace

bool DxfChunkDrawing::MemoryEntities::Hold(std::string_view bytes) {
  track_ += bytes;
  return true;
}

void DxfChunkDrawing::MemoryEntities::Put(std::string_view bytes) {
  if (text_.capacity() < kFirstBytes) text_.reserve(kFirstBytes);
  text_ += bytes;
}

bool DxfChunkDrawing::MemoryEntities::EmitHeld() {
  Put(track_);
  return true;
}

void DxfChunkDrawing::UseAperture(const TApertureInForce& aperture) {
  width_ = aperture.Width;
  square_ = SquareShape(aperture);
}

// The names and blocks stay; the layer starts as the pass's does.
void DxfChunkDrawing::Clear() {
  entities_.ClearText();
  entities_.DropTrack();
  entities_.SelectLayer(false);
  width_ = 0.0;
  square_ = startPad_ = refused_ = false;
}

std::unique_ptr<DrawingRules> DxfChunkDrawing::NewRules(
    const double& curX, const double& curY, std::uint8_t /*mode: the DXF pass draws everything*/) {
  return std::make_unique<DxfTrackRules<ChunkPen>>(entities_, ChunkPen{curX, curY, *this});
}

void DxfChunkDrawing::BeginDrawing(bool padLayer) {
  entities_.SelectLayer(padLayer);
  startPad_ = padLayer;
}

bool DxfChunkDrawing::EndsHeld(const TPassState& state, const TMotion& motion) const {
  return EndsTrack(state, motion);
}

void DxfChunkDrawing::SetPolarity(bool /*clear*/) { refused_ = true; }

void DxfChunkDrawing::FillRegion(const Outline& /*area*/) { refused_ = true; }

void DxfChunkDrawing::FlashComposite(double /*x*/, double /*y*/, const CompositeShape& /*shape*/) {
  refused_ = true;
}

}  // namespace kovran
