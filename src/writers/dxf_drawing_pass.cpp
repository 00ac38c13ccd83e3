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
#include "writers/text_stream.h"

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

// A large file's drawing goes through a stream of its own, whose thread writes while the
// chunks are taken; a failed write shows once the stream has written everything. A small
// drawing is written here, without the thread's memory.
void TDxfConverter::DrawTrackPass(ConversionDriver& driver) {
  DxfTrackRules<ConverterPen> rules(entities_, ConverterPen{CurX, CurY, *this});
  if (driver.Cut()) stream_ = std::make_unique<TextStream>(*Output);
  driver.DrawingPass(kDrawEverything, rules);
  stream_.reset();
  Output->ReportFailure();
  aborted_ = aborted_ || Output->Failed();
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

bool TDxfConverter::OutputFailed() const {
  return stream_ != nullptr ? stream_->Failed() : Output != nullptr && Output->Failed();
}

bool TDxfConverter::WritingEntities() {
  return !aborted_ && Output != nullptr && !OutputFailed() && !DroppingClear();
}

void TDxfConverter::DxfText(std::string_view s) {
  if (!WritingEntities()) return;
  if (HoldingEntities()) {
    HoldEntity(s);
    HoldEntity("\r\n");
  } else if (stream_ != nullptr) {
    stream_->Put(s);
    stream_->Put("\r\n");
  } else {
    Output->WriteLine(s);
  }
}

void TDxfConverter::PutEntityBytes(std::string_view bytes) {
  if (!WritingEntities()) return;
  if (HoldingEntities()) {
    HoldEntity(bytes);
  } else if (stream_ != nullptr) {
    stream_->Put(bytes);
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
  aborted_ = aborted_ || OutputFailed();
}

}  // namespace kovran
