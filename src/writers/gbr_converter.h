// TGbrConverter: the writer of extended Gerber (RS-274-X) files with the apertures in
// them, drawn as the PostScript page draws the board.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "gerber/converter.h"
#include "writers/gbr_apertures.h"
#include "writers/gbr_drawing.h"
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
/// What the page shows is drawn by the geometry itself (GbrDrawing): mirrored output
/// reflects every X about the middle of the board's window; inverse output is a dark
/// region PsMargin beyond the window with the artwork cleared out of it (%LPC) and the
/// pad holes dark again. The apertures of every D-code the table lists are defined in
/// the header, so that the chunks of a large file drawn on other threads find them all.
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
  /// A large word-address file's chunks are drawn on other threads (GbrChunkDrawing).
  std::unique_ptr<ChunkDrawing> NewChunkDrawing() const override;
  void WriteChunk(const ChunkDrawing& chunk) override;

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
  /// The stream's apertures, defined at their first use.
  class DefinedOnUse : public GbrApertureSource {
   public:
    DefinedOnUse(GbrApertures& apertures, GbrStatements& out) : apertures_(apertures), out_(out) {}
    int Standard(GbrTemplate kind, double a, double b = 0.0) override {
      return apertures_.Standard(out_, kind, a, b);
    }
    int Composite(const CompositeShape& shape) override { return apertures_.Composite(out_, shape); }

   private:
    GbrApertures& apertures_;
    GbrStatements& out_;
  };

  void WriteHeader();
  /// The apertures that the primitives of every D-code of the table take.
  void DefineApertures();
  /// The dark box of inverse output.
  void WriteInverseBox();
  /// Aborted after a failed write or a coordinate beyond the format (said once).
  void CheckOutput();

  GbrFormat format_;
  GbrApertures apertures_;
  std::unique_ptr<GbrStream> stream_;
  std::unique_ptr<DefinedOnUse> onUse_;
  std::unique_ptr<GbrDrawing> drawing_;
  GbrPlacement placement_;
  GbrApertureCodes defined_;  // the header's apertures, for the chunks
  bool overflowReported_ = false;
};

}  // namespace kovran
