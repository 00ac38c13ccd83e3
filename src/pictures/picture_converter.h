// TPictureConverter: the writer of pictures of the PostScript page, drawn with cairo: a
// PNG image, an SVG or a PDF drawing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "gerber/converter.h"
#include "pictures/picture_canvas.h"
#include "writers/ps_page.h"

namespace kovran {

class CairoPainter;
class TTextFile;

/// The page of the PostScript writer as a picture: the same paper format, placement,
/// scale, mirroring, inverse output and pad holes, in the same drawing units
/// (CoordScale = GerberResolution × 78.74015748 × PsScale, SizeScale = 78.74015748 ×
/// PsScale), drawn in the same passes (a word-address file with pad holes in two, its
/// pads over its tracks; an extended file in one). The picture goes to NAME.PNG, NAME.SVG or
/// NAME.PDF beside the Gerber file in batch mode, else to the file the user names in
/// the output prompt; it replaces an older file only once it is whole.
class TPictureConverter : public TConverter {
 public:
  TPictureConverter(std::string_view title, std::string_view gerberName, PictureFormat format,
                    ConversionOptions options = CurrentConversionOptions());
  ~TPictureConverter() override;

  void ConvertSteps(ConversionDriver& driver) override;
  void CheckAbort() override;

  void BeginPass() override;
  void EndPass() override;
  void SelectLayer(bool flash) override;
  void SetSquareAperture(bool square) override;
  void DrawLine(double x1, double y1, double x2, double y2, double width) override;
  void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
               double width) override;
  void FlashTarget(double x, double y, double size) override;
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

  PictureFormat Format() const { return format_; }
  /// The page set-up of the conversion (A4 landscape before it).
  const TPsPageSetup& Page() const { return page_; }
  /// The resolution the PNG was drawn at; 0 before.
  double Dpi() const { return dpi_; }

 protected:
  void DiscardOutput() override;

 private:
  /// ".PNG", ".SVG" or ".PDF".
  std::string_view OutputExt() const;
  /// Opens output_ beside the Gerber file (batch mode) or as the prompt names it; the
  /// name, or "" when none.
  std::string OpenOutput();
  void SetUpPage();
  /// Writes the finished picture; false (reported) when it could not be made.
  bool WritePicture();
  /// The painter, while a picture is drawn and the conversion goes on; null otherwise.
  CairoPainter* Painter() const { return aborted_ ? nullptr : painter_.get(); }

  PictureFormat format_;
  TPsPageSetup page_;
  double dpi_ = 0.0;
  std::unique_ptr<TTextFile> output_;
  std::unique_ptr<PictureCanvas> canvas_;  // while the picture is drawn
  std::unique_ptr<CairoPainter> painter_;  // on canvas_
};

}  // namespace kovran
