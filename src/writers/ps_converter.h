// TPsConverter: the PostScript writer, one page per Gerber file or a panel piece.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "gerber/converter.h"
#include "writers/ps_page.h"

namespace kovran {

class TTextFile;
class PsLinePipeline;
struct PsLine;

/// What a PostScript conversion writes: the page, or the panel piece with its number
/// (NextPieceNumber() as the conversion starts), which names the piece file and its record.
struct PsOutput {
  static PsOutput Page() { return {}; }
  static PsOutput Piece(int number) { return {true, number}; }

  bool PanelPiece = false;
  int PieceNumber = 0;
};

/// Drawing units are 0.0127 mm × PsScale: CoordScale = GerberResolution × 78.74015748 ×
/// PsScale, SizeScale = 78.74015748 × PsScale. Every primitive is one line of integers
/// calling a procedure of the prolog KOVRAN.PSP.
///
/// A page goes to the batch file next to the Gerber file (batch mode), to LPT1 or LPT2
/// (PsTarget 1, 2), or to the file the user names in the output prompt. In panel mode
/// the output is the piece file ".N" + its number, holding the drawing without the
/// page around it; a successful piece is recorded in PanelPieces, an aborted or
/// unrecorded one is deleted.
///
/// A word-address file with pad holes is drawn in two passes, its pads over its tracks;
/// an extended Gerber file always in one, in its own order, for clear polarity paints
/// over what was drawn before it.
class TPsConverter : public TConverter {
 public:
  TPsConverter(std::string_view title, std::string_view gerberName, PsOutput output,
               ConversionOptions options = CurrentConversionOptions());
  ~TPsConverter() override;

  void ConvertSteps(ConversionDriver& driver) override;
  /// The primitive lines of a pass go through a pipeline thread of their own.
  void BeginPass() override;
  void EndPass() override;
  /// A large file's chunks are drawn on other threads (PsChunkDrawing).
  std::unique_ptr<ChunkDrawing> NewChunkDrawing() const override;
  bool ChunkFits(const ChunkDrawing& chunk) const override;
  void WriteChunk(const ChunkDrawing& chunk) override;

  void DrawLine(double x1, double y1, double x2, double y2, double width) override;
  void FlashSquare(double x, double y, double size) override;
  void FlashRound(double x, double y, double size) override;
  void FlashOctagon(double x, double y, double size) override;
  void FlashRing(double x, double y, double size) override;
  void FlashThermal(double x, double y, double size) override;
  void FlashRectangle(double x, double y, double sizeX, double sizeY) override;
  void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
               double width) override;
  void FlashOval(double x, double y, double sizeX, double sizeY) override;
  void CheckAbort() override;
  void SetSquareAperture(bool square) override;
  /// "  1 pol" before what clear polarity paints in the film's background colour,
  /// "  0 pol" back to dark; written only when the polarity changes.
  void SetPolarity(bool clear) override;
  /// The outline's path ("um", "ul", "ubl", "ubr") filled ("uf").
  void FillRegion(const Outline& area) override;
  /// "  x y D<code>": the procedure the shape's first flash defines, which paints each
  /// exposed part with what every later unexposed part covers taken away.
  void FlashComposite(double x, double y, const CompositeShape& shape) override;

  /// The output; null outside Convert.
  std::unique_ptr<TTextFile> Output;
  /// Page box, placement and paper format of the last page set-up: A4 landscape after
  /// construction.
  TPsPageSetup Page;
  const bool PanelMode;

 private:
  /// The output extension: ".PS", in panel mode ".N" + the piece's number.
  std::string OutputExt() const;
  /// Opens Output as step 3 of Convert chooses it; the name opened, or "" when none.
  std::string OpenOutput();
  void SetUpPage();
  void WriteHeader();
  void WriteTrailer();
  /// Closes the piece file and deletes it.
  void DropPiece(const std::string& name);
  void RecordPiece(const std::string& name);

  /// One output line; Aborted follows the output's failure.
  void Put(std::string_view line);
  /// A primitive line unless Aborted, through the pass's pipeline while a drawing
  /// pass runs.
  void Emit(const PsLine& line);

  /// The outline's path.

  std::unique_ptr<PsLinePipeline> lines_;        // during a drawing pass
  bool clear_ = false;                           // the polarity of the lines written last
  std::unordered_set<std::int16_t> composites_;  // the D-codes whose procedure is written
  int pieceNumber_;                              // in panel mode

 protected:
  /// The pass's pipeline ends first (its thread writes to Output); a panel piece is
  /// deleted, a page stays as far as it was written.
  void DiscardOutput() override;
};

}  // namespace kovran
