/*
 * Turns drawing calls into line records through ps_records and appends their text to one growing
 * buffer. Polarity and the composite procedures already written are tracked beside it, because
 * TPsConverter compares the assumed start state with its own before it takes the text, then adopts
 * the end state. BeginExtended therefore comes before an extended chunk's drawing calls, and Clear
 * before the object serves another chunk.
 */
#include "writers/ps_chunk_drawing.h"

#include "writers/ps_records.h"

namespace kovran {

namespace {

constexpr std::size_t kFirstBytes = 160 * 1024;

}  // namespace

void PsChunkDrawing::Put(const PsLine& line) {
  // Room for a longest line is made first, since FormatPsLine gets a pointer and no limit. Growing
  // by half, 163840 to 245760 bytes, keeps reallocations rare.
  if (text_.size() - size_ < kMaxPsLineText)
    text_.resize(text_.empty() ? kFirstBytes : text_.size() + text_.size() / 2);
  size_ = static_cast<std::size_t>(FormatPsLine(text_.data() + size_, line) - text_.data());
}

void PsChunkDrawing::Clear() {
  // text_ keeps its memory for reuse; size_ alone says how much of it counts.
  size_ = 0;
  square_ = refused_ = startClear_ = clear_ = false;
  known_.clear();
  defined_.clear();
  written_.clear();
}

void PsChunkDrawing::BeginExtended(bool clear, std::span<const std::int16_t> composites) {
  startClear_ = clear_ = clear;
  known_.assign(composites.begin(), composites.end());
  written_.insert(composites.begin(), composites.end());
}

void PsChunkDrawing::SetSquareAperture(bool square) { Put(ps_records::LineCap(square)); }

void PsChunkDrawing::DrawLine(double x1, double y1, double x2, double y2, double width) {
  Put(ps_records::Line(x1, y1, x2, y2, width, square_));
}

void PsChunkDrawing::DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
                             double width) {
  Put(ps_records::Arc(cx, cy, radius, startAngle, endAngle, width));
}

void PsChunkDrawing::FlashSquare(double x, double y, double size) { Put(ps_records::Square(x, y, size)); }

void PsChunkDrawing::FlashRound(double x, double y, double size) { Put(ps_records::Round(x, y, size)); }

void PsChunkDrawing::FlashOctagon(double x, double y, double size) { Put(ps_records::Octagon(x, y, size)); }

void PsChunkDrawing::FlashRing(double x, double y, double size) { Put(ps_records::Ring(x, y, size)); }

void PsChunkDrawing::FlashThermal(double x, double y, double size) { Put(ps_records::Thermal(x, y, size)); }

void PsChunkDrawing::FlashRectangle(double x, double y, double sizeX, double sizeY) {
  Put(ps_records::Rectangle(x, y, sizeX, sizeY));
}

void PsChunkDrawing::FlashOval(double x, double y, double sizeX, double sizeY) {
  Put(ps_records::Oval(x, y, sizeX, sizeY));
}

// As the writer's own: a polarity in force already writes nothing.
void PsChunkDrawing::SetPolarity(bool clear) {
  if (clear == clear_) return;
  Put(ps_records::Polarity(clear));
  clear_ = clear;
}

void PsChunkDrawing::FillRegion(const Outline& area) {
  ps_records::Region(area, [this](const PsLine& line) { Put(line); });
}

void PsChunkDrawing::FlashComposite(double x, double y, const CompositeShape& shape) {
  // insert succeeds only for a code neither known nor defined here: with 20 known, flashes of 20,
  // 21, 21 write one definition, for 21, ahead of its first flash.
  if (written_.insert(shape.DCode).second) {
    defined_.push_back(shape.DCode);
    ps_records::CompositeDefinition(shape, [this](const PsLine& line) { Put(line); });
  }
  Put(ps_records::CompositeFlash(x, y, shape.DCode));
}

}  // namespace kovran
