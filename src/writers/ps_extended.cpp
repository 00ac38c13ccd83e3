// The PostScript writer's primitives of extended Gerber files: polarity, regions and
// composite apertures as outline paths of the prolog's procedures.
#include "writers/ps_converter.h"
#include "writers/ps_records.h"

namespace kovran {

void TPsConverter::SetPolarity(bool clear) {
  if (aborted_ || clear == clear_) return;
  Emit(ps_records::Polarity(clear));
  clear_ = clear;
}

void TPsConverter::FillRegion(const Outline& area) {
  if (aborted_) return;
  ps_records::Region(area, [this](const PsLine& line) { Emit(line); });
}

void TPsConverter::FlashComposite(double x, double y, const CompositeShape& shape) {
  if (aborted_) return;
  if (composites_.insert(shape.DCode).second)
    ps_records::CompositeDefinition(shape, [this](const PsLine& line) { Emit(line); });
  Emit(ps_records::CompositeFlash(x, y, shape.DCode));
}

}  // namespace kovran
