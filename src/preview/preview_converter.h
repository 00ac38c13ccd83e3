// TPreviewConverter: the conversion behind a preview, whose drawing passes paint the
// board's picture for a view instead of writing an output file.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "gerber/converter.h"
#include "preview/preview_view.h"

typedef struct _cairo_pattern cairo_pattern_t;

namespace kovran {

class CairoPainter;
class PreviewPicture;

/// Coordinates and sizes reach the primitives in board millimetres (CoordScale =
/// GerberResolution, SizeScale 1, no offsets), and the picture's context turns them
/// into dots. Convert reads the tables and the extents as every conversion does, then
/// paints the first picture, the board fitted into Width × Height dots; every later
/// view is one more drawing pass (Show). Only the picture of the last view is kept,
/// never the board. Tracks narrower than a dot are drawn a dot wide, so that they show
/// at every zoom; a draw or flash wholly out of sight is not handed to the painter
/// (regions and composite flashes always are). Pads have the holes of the PostScript
/// page (PsInnerDiameter), painted over the tracks as there: a view is then two
/// drawing passes, the lines and the flashes.
class TPreviewConverter : public TConverter {
 public:
  TPreviewConverter(std::string_view title, std::string_view gerberName, int width, int height,
                    ConversionOptions options = CurrentConversionOptions());
  ~TPreviewConverter() override;

  /// The extent pass's window in millimetres.
  BoardBox Board() const;
  /// Paints View into a new picture of its size, which replaces the last one. False,
  /// with the picture before kept, when the conversion is or becomes Aborted (an input
  /// that fails, a picture without memory).
  bool Show(const PreviewView& view);
  /// The last picture painted, or null before the first.
  const PreviewPicture* Picture() const { return picture_.get(); }
  /// Its view; meaningful once there is a picture.
  const PreviewView& View() const { return *view_; }

  void ConvertSteps(ConversionDriver& driver) override;
  /// The user's abort is polled while the first picture is made; a later view only
  /// ends at a failing input.
  void CheckAbort() override;

  void BeginPass() override;
  void EndPass() override;
  void SelectLayer(bool flash) override;
  void SetSquareAperture(bool square) override;
  void DrawLine(double x1, double y1, double x2, double y2, double width) override;
  void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
               double width) override;
  void FlashTarget(double x, double y, double size) override;
  void FlashCross(double x, double y, double size) override;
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
  /// One drawing pass into Picture for View.
  void Paint(PreviewPicture& picture, const PreviewView& view);
  double AtLeastADot(double width) const { return width > dotWidth_ ? width : dotWidth_; }
  /// The box (millimetres) grown by Reach on every side lies wholly beyond the dots of
  /// the pass's view: its primitive is not painted.
  bool OutOfSight(double xMin, double yMin, double xMax, double yMax, double reach) const;

  int firstWidth_;
  int firstHeight_;
  bool shown_ = false;  // the first picture is there
  std::optional<PreviewView> view_;
  std::unique_ptr<PreviewPicture> picture_;
  std::unique_ptr<CairoPainter> painter_;  // during a drawing pass
  double dotWidth_ = 0.0;                  // mm, of the pass's view
  BoardBox sight_;                         // the pass's view and a dot around it, mm
  cairo_pattern_t* trackInk_;
  cairo_pattern_t* padInk_;
  cairo_pattern_t* clearInk_;
};

}  // namespace kovran
