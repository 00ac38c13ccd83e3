/*
 * Draws one chunk into its own text, with apertures from a set it can read but not extend. The
 * primitives go on to drawing_, which gets its codes from known_. Whatever cannot be drawn here
 * only raises a flag, so Refused() has to be asked before the text is used.
 */
#include "writers/gbr_chunk_drawing.h"

namespace kovran {

int GbrKnownApertures::Standard(GbrTemplate kind, double a, double b) {
  const GbrApertureKey key{kind, a, b};
  if (key == lastKey_) return lastCode_;
  const int code = codes_.Find(key);
  // The flag stays up until Clear, so one unknown aperture refuses the whole chunk, whatever is
  // found later.
  if (code == 0) {
    missing_ = true;
    return 0;
  }
  lastKey_ = key;
  lastCode_ = code;
  return code;
}

int GbrKnownApertures::Composite(const CompositeShape& /*shape*/) {
  missing_ = true;
  return 0;
}

// Both causes of refusal and the square flag go back to their start, so nothing carries over from
// the chunk before.
void GbrChunkDrawing::Clear() {
  text_.Clear();
  known_.Clear();
  drawing_.SetSquare(false);
  refused_ = false;
}

// The square flag is the one last set by UseAperture, which therefore has to come before the lines
// it applies to.
void GbrChunkDrawing::DrawLine(double x1, double y1, double x2, double y2, double width) {
  drawing_.DrawLine(x1, y1, x2, y2, width);
}

void GbrChunkDrawing::DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
                              double width) {
  drawing_.DrawArc(cx, cy, radius, startAngle, endAngle, width);
}

void GbrChunkDrawing::FlashSquare(double x, double y, double size) { drawing_.FlashSquare(x, y, size); }

void GbrChunkDrawing::FlashRound(double x, double y, double size) { drawing_.FlashRound(x, y, size); }

void GbrChunkDrawing::FlashOctagon(double x, double y, double size) { drawing_.FlashOctagon(x, y, size); }

void GbrChunkDrawing::FlashRing(double x, double y, double size) { drawing_.FlashRing(x, y, size); }

void GbrChunkDrawing::FlashThermal(double x, double y, double size) { drawing_.FlashThermal(x, y, size); }

void GbrChunkDrawing::FlashRectangle(double x, double y, double sizeX, double sizeY) {
  drawing_.FlashRectangle(x, y, sizeX, sizeY);
}

void GbrChunkDrawing::FlashOval(double x, double y, double sizeX, double sizeY) {
  drawing_.FlashOval(x, y, sizeX, sizeY);
}

void GbrChunkDrawing::SetPolarity(bool /*clear*/) { refused_ = true; }

void GbrChunkDrawing::FillRegion(const Outline& /*area*/) { refused_ = true; }

void GbrChunkDrawing::FlashComposite(double /*x*/, double /*y*/, const CompositeShape& /*shape*/) {
  refused_ = true;
}

}  // namespace kovran
