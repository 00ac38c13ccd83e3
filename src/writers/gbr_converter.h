// TGbrConverter: the writer of extended Gerber (RS-274-X) files with the apertures in
// them, drawn as the PostScript page draws the board.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "gerber/converter.h"
#include "writers/gbr_apertures.h"
#include "writers/gbr_format.h"
#include "writers/gbr_stream.h"

namespace kovran {

class TTextFile;

/// The output's extension.
inline constexpr std::string_view kGbrExt = ".GBR";

/// Output units are steps of the file's coordinate format (GbrFormat), chosen so that
/// the input's resolution is held exactly: CoordScale is the steps of one Gerber unit,
/// SizeScale the steps of a millimetre, and the board keeps its own coordinates. The
/// board is written in its true size: the page's scale and photoplotter correction
/// belong to the page alone.
///
/// What the page shows is drawn by the geometry itself: mirrored output reflects every
/// X about the middle of the board's window; inverse output is a dark region PsMargin
/// beyond the window with the artwork cleared out of it (%LPC) and the pad holes dark
/// again. A pad hole is a flash of its own in the background's polarity after its pad,
/// so that it clears the tracks beneath as the page's white hole does. Lines of a square
/// aperture are drawn with it where they are axis-parallel and as the page's
/// lengthened, square-cut rectangle (a region) where not; arcs of a square aperture are
/// square-cut regions; rings are circles with a hole, targets a ring and two lines,
/// thermals four arcs.
class TGbrConverter : public TConverter {
 public:
  TGbrConverter(std::string_view title, std::string_view gerberName,
                ConversionOptions options = CurrentConversionOptions());
  ~TGbrConverter() override;

  /// RunConversion; the output (batch mode: the Gerber name with ".GBR"; otherwise the
  /// output prompt); the header; one drawing pass, or with pad holes the lines and arcs
  /// first and the flashes after them, as on the page; M02.
  void ConvertSteps(ConversionDriver& driver) override;
  void BeginPass() override;
  void EndPass() override;
  void CheckAbort() override;

  void DrawLine(double x1, double y1, double x2, double y2, double width) override;
  void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
               double width) override;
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

  /// The coordinate format the output is written in.
  const GbrFormat& Format() const { return format_; }
  /// The output; null outside Convert.
  std::unique_ptr<TTextFile> Output;

 protected:
  void DiscardOutput() override;

 private:
  void OpenOutput(const std::string& name);
  void WriteHeader();
  /// The dark box of inverse output.
  void WriteInverseBox();

  /// A point of the drawing in steps, mirrored when the output is.
  GbrPoint At(double x, double y) const;
  /// A width as the page strokes it: a line that comes out narrower than one drawing
  /// unit of the page is drawn with the page's default width.
  double StrokeWidth(double width) const;
  /// The artwork's polarity into the stream: clear for inverse output, dark otherwise,
  /// turned by a SetPolarity(true).
  void ArtworkPolarity();
  /// A straight segment drawn with aperture D, from wherever the current point is.
  void Segment(double x1, double y1, double x2, double y2, int dCode);
  /// The directions of an arc's ends from its centre, counter-clockwise from the start.
  struct ArcDirections {
    double CosStart = 1.0, SinStart = 0.0, CosEnd = 1.0, SinEnd = 0.0;
    bool Full = false;  // the whole circle
  };
  /// The directions of the thermal's four quarter arcs.
  static const std::array<ArcDirections, 4>& ThermalQuarters();
  /// The arc stroked with round ends (a circular aperture of the width).
  void StrokeArc(double cx, double cy, double radius, const ArcDirections& arc, double width);
  /// A flash of aperture D at (X, Y), then the pad's hole when the page gives it one
  /// (its smaller size, in the page's whole units, above the hole's).
  void Flash(double x, double y, int dCode, double smallerSize);
  /// The outline as a region of the polarity in force.
  void Region(const Outline& area);

  GbrFormat format_;
  GbrApertures apertures_;
  std::unique_ptr<GbrStream> stream_;
  double mirrorSum_ = 0.0;  // steps: X becomes mirrorSum_ − X when mirrored
  bool mirrored_ = false;
  bool inverse_ = false;
  bool clear_ = false;      // SetPolarity of the input
  double pageUnits_ = 1.0;  // the page's drawing units of one step
  int holeUnits_ = 0;       // the page's hole diameter, in its whole drawing units
  bool overflowReported_ = false;
  struct ThermalSteps {
    double Size = -1.0;  // the thermal these are made for
    int DCode = 0;
    std::array<std::pair<GbrPoint, GbrPoint>, 4> Quarters;  // start and end from the centre
  } thermal_;
};

}  // namespace kovran
