/*
 * Runs a conversion whose drawing calls go to a cairo painter, and keeps the last picture that was
 * finished. ConvertSteps runs the conversion and then calls Show, which can be called again for
 * further views. Show has Paint fill a fresh picture and puts it in place only if nothing aborted.
 * Paint sets the dot width, the visible box and the painter before it starts the passes, whose
 * calls arrive at the primitives below; these use painter_ without a check, so they need Paint to
 * have set it.
 */
#include "preview/preview_converter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "files/statement_file.h"
#include "gerber/conversion_driver.h"
#include "pictures/cairo_painter.h"
#include "preview/preview_picture.h"
#include "ui/progress_window.h"

namespace kovran {

namespace {

constexpr std::uint8_t kTextColor = 1;
constexpr int kTextColumn = 2;
constexpr int kResultRow = 10;
constexpr std::string_view kAbortedText = "Konversion abgebrochen !";
constexpr std::string_view kPaintingText = "Ansicht der Platine ...";

}  // namespace

TPreviewConverter::TPreviewConverter(std::string_view title, std::string_view gerberName, int width,
                                     int height, ConversionOptions options)
    : TConverter(title, gerberName, std::move(options)),
      firstWidth_(width),
      firstHeight_(height),
      // The picture's channels tell what a dot shows: red tracks, green pads.
      trackInk_(cairo_pattern_create_rgb(1.0, 0.0, 0.0)),
      padInk_(cairo_pattern_create_rgb(0.0, 1.0, 0.0)),
      clearInk_(cairo_pattern_create_rgba(0.0, 0.0, 0.0, 0.0)) {
  // Read from the base's options_, because the parameter has been moved from by now.
  scale_.CoordScale = options_.Settings.GerberResolution;
  scale_.SizeScale = 1.0;
  scale_.OffsetX = 0.0;
  scale_.OffsetY = 0.0;
}

TPreviewConverter::~TPreviewConverter() {
  // The painter was given the three patterns and may still hold work that uses them, so it goes
  // before they are released.
  painter_.reset();
  cairo_pattern_destroy(clearInk_);
  cairo_pattern_destroy(padInk_);
  cairo_pattern_destroy(trackInk_);
}

BoardBox TPreviewConverter::Board() const {
  return {extents_.XMin, extents_.YMin, extents_.XMax, extents_.YMax};
}

void TPreviewConverter::ConvertSteps(ConversionDriver& driver) {
  driver.RunConversion();
  if (!aborted_) {
    Window().WriteText(kTextColumn, 6, kTextColor, kPaintingText);
    Show(PreviewView(Board(), firstWidth_, firstHeight_));
  }
  // Tested a second time because Show can abort as well; its result is not needed, as aborted_
  // tells the same.
  if (aborted_) Window().WriteText(kTextColumn, kResultRow, kTextColor, kAbortedText);
  // Set only now, so that CheckAbort still polls for the user's abort while the first picture is
  // painted.
  shown_ = !aborted_;
}

bool TPreviewConverter::Show(const PreviewView& view) {
  if (aborted_) return false;
  // A new picture each time, so that a pass that fails leaves the one before whole.
  auto picture = std::make_unique<PreviewPicture>(view.Width(), view.Height());
  if (picture->Failed()) {
    ReportOutOfMemory();
    return false;
  }
  Paint(*picture, view);
  // An abort during the passes leaves the new picture incomplete; returning here discards it, and
  // picture_ and view_ still belong together.
  if (aborted_) return false;
  picture_ = std::move(picture);
  view_ = view;
  return true;
}

void TPreviewConverter::Paint(PreviewPicture& picture, const PreviewView& view) {
  picture.Begin(view);
  // The view's own scale: tolerances and the thinnest line are a dot.
  dotWidth_ = 1.0 / view.DotsPerMm();
  // What a dot beyond the picture's edges still reaches.
  view.BoardOf({-1.0, view.Height() + 1.0}, sight_.XMin, sight_.YMin);
  // Dots count downwards and millimetres upwards, so the bottom left dot gives the minima and the
  // top right one the maxima. A view 80 dots wide at 4 dots per mm, centred on x = 10, sees from
  // -0.25 to 20.25 mm.
  view.BoardOf({view.Width() + 1.0, -1.0}, sight_.XMax, sight_.YMax);
  cairo_set_tolerance(picture.Context(), 0.25);
  const PaintSources sources{
      {trackInk_, CAIRO_OPERATOR_OVER}, {padInk_, CAIRO_OPERATOR_OVER}, {clearInk_, CAIRO_OPERATOR_CLEAR}};
  // Pad holes as the PostScript page has them, in the page's passes.
  const bool holes = options_.PadHoles() && !ExtendedGerber();
  painter_ = std::make_unique<CairoPainter>(
      picture.Context(), sources, PaintRules{dotWidth_, holes ? options_.Settings.PsInnerDiameter : 0.0});
  ConversionDriver driver(*this);
  driver.PagePasses();
  // Must come before End, which flushes the surface for reading, and while the picture's context
  // is still there to paint on.
  painter_.reset();  // paints what it still holds
  picture.End();
}

void TPreviewConverter::CheckAbort() {
  if (!shown_) {
    CheckAbortBase();
    return;
  }
  if (Input->Failed()) Abort();
}

void TPreviewConverter::BeginPass() { painter_->BeginPass(); }
void TPreviewConverter::EndPass() { painter_->EndPass(); }
void TPreviewConverter::SelectLayer(bool flash) { painter_->SelectLayer(flash); }
void TPreviewConverter::SetSquareAperture(bool square) { painter_->SetSquareAperture(square); }

bool TPreviewConverter::OutOfSight(double xMin, double yMin, double xMax, double yMax, double reach) const {
  // The comparisons are strict, so a box that just touches the edge of the view is still painted.
  return xMax + reach < sight_.XMin || xMin - reach > sight_.XMax || yMax + reach < sight_.YMin ||
         yMin - reach > sight_.YMax;
}

void TPreviewConverter::DrawLine(double x1, double y1, double x2, double y2, double width) {
  // Widened before the test, so that the reach is that of the line really drawn: at 4 dots per mm
  // a track of 0.1 mm becomes 0.25 mm wide.
  width = AtLeastADot(width);
  // Square ends reach half the width beyond the end points, diagonally at most this far.
  if (OutOfSight(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), width)) return;
  painter_->DrawLine(x1, y1, x2, y2, width);
}

void TPreviewConverter::DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
                                double width) {
  width = AtLeastADot(width);
  // The angles are ignored and the full circle is tested. An arc may be painted although its own
  // part is out of sight, but a visible one is not lost.
  if (OutOfSight(cx, cy, cx, cy, radius + width)) return;
  painter_->DrawArc(cx, cy, radius, startAngle, endAngle, width);
}

// A flash reaches at most its size from its point (a target's cross spans 95 % of it).
void TPreviewConverter::FlashTarget(double x, double y, double size) {
  if (!OutOfSight(x, y, x, y, size)) painter_->FlashTarget(x, y, size);
}
void TPreviewConverter::FlashCross(double x, double y, double size) {
  if (!OutOfSight(x, y, x, y, size)) painter_->FlashCross(x, y, size);
}
void TPreviewConverter::FlashSquare(double x, double y, double size) {
  if (!OutOfSight(x, y, x, y, size)) painter_->FlashSquare(x, y, size);
}
void TPreviewConverter::FlashRound(double x, double y, double size) {
  if (!OutOfSight(x, y, x, y, size)) painter_->FlashRound(x, y, size);
}
void TPreviewConverter::FlashOctagon(double x, double y, double size) {
  if (!OutOfSight(x, y, x, y, size)) painter_->FlashOctagon(x, y, size);
}
void TPreviewConverter::FlashRing(double x, double y, double size) {
  if (!OutOfSight(x, y, x, y, size)) painter_->FlashRing(x, y, size);
}
void TPreviewConverter::FlashThermal(double x, double y, double size) {
  if (!OutOfSight(x, y, x, y, size)) painter_->FlashThermal(x, y, size);
}

void TPreviewConverter::FlashRectangle(double x, double y, double sizeX, double sizeY) {
  // The larger side serves as reach in both directions, and fabs keeps a negative size from
  // shrinking the box.
  if (!OutOfSight(x, y, x, y, std::max(std::fabs(sizeX), std::fabs(sizeY))))
    painter_->FlashRectangle(x, y, sizeX, sizeY);
}

void TPreviewConverter::FlashOval(double x, double y, double sizeX, double sizeY) {
  if (!OutOfSight(x, y, x, y, std::max(std::fabs(sizeX), std::fabs(sizeY))))
    painter_->FlashOval(x, y, sizeX, sizeY);
}

void TPreviewConverter::SetPolarity(bool clear) { painter_->SetPolarity(clear); }
void TPreviewConverter::FillRegion(const Outline& area) { painter_->FillRegion(area); }

void TPreviewConverter::FlashComposite(double x, double y, const CompositeShape& shape) {
  painter_->FlashComposite(x, y, shape);
}

}  // namespace kovran
