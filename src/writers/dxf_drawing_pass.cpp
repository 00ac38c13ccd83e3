// The DXF writer's drawing pass: the shared drawing pass with the track rules, a large
// file's chunks drawn on other threads, and the lines of the drawing into the output.
#include <string_view>

#include "files/text_file.h"
#include "gerber/conversion_driver.h"
#include "gerber/drawing_pass.h"
#include "writers/dxf_chunk_drawing.h"
#include "writers/dxf_converter.h"
#include "writers/dxf_format.h"
#include "writers/dxf_track_rules.h"

namespace kovran {

namespace {

/// The converter's current point and aperture in force, as its own pass's rules take them.
struct ConverterPen {
  const double& CurX;
  const double& CurY;
  const TConverter& Converter;
  double ApertureWidth() const { return Converter.ApertureWidth(); }
  bool SquareAperture() const { return Converter.SquareAperture(); }
};

}  // namespace

void TDxfConverter::DrawTrackPass(ConversionDriver& driver) {
  DxfTrackRules<ConverterPen> rules(entities_, ConverterPen{CurX, CurY, *this});
  driver.DrawingPass(kDrawEverything, rules);
}

// A track collected in clear polarity is dropped as it is written.
void TDxfConverter::EndPass() {
  FlushTrack();
  clear_ = false;
}

// Called on the chunks' threads: the names and blocks stay as they are during the pass.
std::unique_ptr<ChunkDrawing> TDxfConverter::NewChunkDrawing() const {
  if (ExtendedGerber()) return nullptr;
  return std::make_unique<DxfChunkDrawing>(entities_.Names());
}

bool TDxfConverter::ChunkFits(const ChunkDrawing& chunk) const {
  const auto& drawing = static_cast<const DxfChunkDrawing&>(chunk);
  return TrackEmpty() && entities_.PadLayer() == drawing.StartsOnPadLayer();
}

void TDxfConverter::WriteChunk(const ChunkDrawing& chunk) {
  const auto& drawing = static_cast<const DxfChunkDrawing&>(chunk);
  PutEntityBytes(drawing.Bytes());
  if (entities_.PadLayer() != drawing.EndsOnPadLayer()) entities_.SelectLayer(drawing.EndsOnPadLayer());
}

bool TDxfConverter::OutputEntities::EmitHeld() {
  return dxf_.trackText_.Emit([this](std::string_view bytes) { dxf_.PutEntityBytes(bytes); });
}

void TDxfConverter::DxfText(std::string_view s) {
  if (aborted_ || Output == nullptr || Output->Failed() || DroppingClear()) return;
  if (HoldingEntities()) {
    HoldEntity(s);
    HoldEntity("\r\n");
    return;
  }
  Output->WriteLine(s);
}

void TDxfConverter::PutEntityBytes(std::string_view bytes) {
  if (aborted_ || Output == nullptr || Output->Failed() || DroppingClear()) return;
  if (HoldingEntities()) {
    HoldEntity(bytes);
  } else {
    Output->WriteBytes(bytes);
  }
}

void TDxfConverter::Group(int code, std::string_view value) {
  lines_.Clear();
  lines_.Code(code);
  lines_.Text(value);
  PutEntityBytes(lines_.View());
}

void TDxfConverter::RealGroup(int code, double value) {
  lines_.Clear();
  lines_.Code(code);
  lines_.Real(value);
  PutEntityBytes(lines_.View());
}

void TDxfConverter::CheckAbort() {
  CheckAbortBase();
  aborted_ = aborted_ || (Output != nullptr && Output->Failed());
}

}  // namespace kovran
