// TConverter: one conversion of one Gerber file, its state, and the output-primitive
// interface that every writer implements.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gerber/conversion_options.h"
#include "gerber/conversion_state.h"
#include "gerber/gerber_reading.h"
#include "gerber/gerber_statement.h"
#include "gerber/primitive_writer.h"

namespace kovran {

class ConversionDriver;
class ProgressWindow;
class TStatementFile;
class TTextFile;

/// The parts of a drawing pass (ConversionDriver::DrawingPass's mode).
inline constexpr std::uint8_t kDrawEverything = 0;
inline constexpr std::uint8_t kDrawLinesOnly = 1;  // lines and arcs
inline constexpr std::uint8_t kDrawFlashesOnly = 2;

/// The aperture in force in a drawing pass, in output units.
struct TApertureInForce {
  double Width = 0.1;      // SizeX × SizeScale: line width and flash size
  double Height = 0.0;     // SizeY × SizeScale: rectangles and ovals
  std::int16_t Shape = 0;  // the record's shape code (any value; unknown ones flash round)
};

/// The aperture is square: its lines are lengthened to cover the square at each end.
bool SquareShape(const TApertureInForce& aperture);

class ChunkDrawing;

/// A writer is a descendant that sets its TOutputScale in its constructor (and its
/// offsets before it draws), implements the primitives (PrimitiveWriter) and
/// ConvertSteps, and adds its output file's failure in CheckAbort. Angles are radians,
/// counter-clockwise from +X. Once Aborted is set every operation returns at once;
/// nothing clears it.
///
/// The converter owns its progress window (opened through UI() at construction, so it
/// runs with the text-mode, the plain or the scripted one), its Gerber file and both
/// aperture tables, for exactly one conversion.
class TConverter : public PrimitiveWriter, public GerberReading {
 private:
  // First member: destroyed after the tables and after the file, which the destructor
  // closes first.
  std::unique_ptr<ProgressWindow> window_;

 public:
  /// Opens the progress window (10, 2, 60 × 15, with an Abort button, titled Title cut
  /// to 80 characters), shows "Einlesen der Gerber-Datei: " with the file's name, and
  /// opens FileName as the statement file. A missing file has then been reported by the
  /// file object ("Datei %S nicht gefunden !") and Aborted is set. Without memory for
  /// the file: "Nicht genug Speicher !", row 10 "Konversion abgebrochen !", Aborted.
  TConverter(std::string_view title, std::string_view fileName,
             ConversionOptions options = CurrentConversionOptions());
  virtual ~TConverter();
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  /// The whole conversion, the writer's ConvertSteps with a driver over this
  /// conversion. When memory runs out on the way
  /// the conversion ends there: the error box "Nicht genug Speicher !", the writer's
  /// DiscardOutput, Aborted and row 10 "Konversion abgebrochen !"; nothing escapes.
  void Convert();
  /// Once per statement of a drawing pass. Base: CheckAbortBase; a writer adds its
  /// output file's Failed.
  virtual void CheckAbort();
  /// The same as Calls calls of CheckAbort, for statements a helper thread drew.
  void CheckAbortTimes(std::uint64_t calls);

  /// A writer that can draw parts of a large file on other threads gives a drawing of
  /// its own for each (called on those threads, so it may read only what does not
  /// change during a pass); the drawing pass then hands their bytes to WriteChunk in
  /// file order, on this thread, in place of the primitives. Base: none, every
  /// statement is drawn here.
  virtual std::unique_ptr<ChunkDrawing> NewChunkDrawing() const;
  /// Whether the writer's own state at the chunk's start is the one its drawing
  /// assumed (the pass has checked the reading's). Base: always.
  virtual bool ChunkFits(const ChunkDrawing& chunk) const;
  virtual void WriteChunk(const ChunkDrawing& chunk);

  /// Aborted := Aborted or the input's Failed or the user's confirmed abort (polled on
  /// every 50th call).
  void CheckAbortBase();
  /// The same as Calls calls of CheckAbortBase, for statements a helper thread read.
  void CheckAbortBaseTimes(std::uint64_t calls);
  /// Parses S into Stmt; false for an unknown command.
  bool ParseStatement(std::string_view s);

  /// Looks D-code n up in UsedApertures (a missing one gives width and height
  /// 0.1 × SizeScale, round) and sets ApertureWidth and SquareAperture from it.
  TApertureInForce SelectApertureInForce(std::int16_t dCode);
  /// Sets ApertureWidth and SquareAperture from an aperture SelectApertureInForce gave.
  void UseApertureInForce(const TApertureInForce& aperture);

  /// Shows "Nicht genug Speicher !" in an error box (the memory reserve is given back
  /// for it and taken again afterwards) and sets Aborted.
  void ReportOutOfMemory();
  /// True, with "Datei %S ist die Eingabedatei !" shown, when OutputName names the Gerber
  /// file itself, by any path or link (the same device and inode). Writers ask before
  /// they create their output, so the input is never written.
  bool OutputIsInput(std::string_view outputName);
  /// The drawing's output file Name, written through the bulk buffer and made the file's
  /// content only by Commit; none, with OutputIsInput's message, when Name is the Gerber file.
  std::unique_ptr<TTextFile> NewReplacingOutput(std::string_view name);
  /// The output's name: the Gerber file's with extension Ext in batch mode, otherwise
  /// the output prompt's choice (proposed so, completed with Ext, asked before
  /// overwriting), expanded; "" when the user cancels.
  std::string ChooseOutputName(std::string_view ext);

  /// The progress window, for the writers' rows and the final WaitForOk.
  ProgressWindow& Window() { return *window_; }
  /// The Gerber file name as given to the constructor.
  const std::string& FileName() const { return fileName_; }
  /// The options the conversion runs with.
  const ConversionOptions& Options() const { return options_; }
  /// What the conversion leaves in the settings record once it is over; the convert
  /// command stores it in Settings. Base: nothing.
  virtual void KeepSettings(TSettings& settings) const;

  /// An error or the user's confirmed abort ended the conversion.
  bool Aborted() const { return aborted_; }
  /// Sets Aborted; nothing clears it.
  void Abort() { aborted_ = true; }
  /// The output window and pad corner the extent pass found.
  const TOutputWindow& Extents() const { return extents_; }
  /// The writer's scale and offsets.
  const TOutputScale& Scale() const { return scale_; }
  /// The aperture tables, once the conversion driver has made them.
  const TConversionTables& Tables() const { return tables_; }
  /// The file is extended Gerber (RS-274-X, its first parameter block a format
  /// statement), known once the converter is constructed; it carries its own apertures.
  bool ExtendedGerber() const { return extendedGerber_; }
  /// The current aperture's SizeX × SizeScale in a drawing pass.
  double ApertureWidth() const { return apertureWidth_; }
  /// The current aperture is square, in a drawing pass.
  bool SquareAperture() const { return squareAperture_; }
  /// ApertureWidth 0 and SquareAperture false, as a drawing pass starts.
  void ResetApertureInForce();

 protected:
  /// The writer's conversion: Driver's RunConversion first, nothing more when Aborted
  /// afterwards, then the writer's output around the driver's drawing passes.
  virtual void ConvertSteps(ConversionDriver& driver) = 0;
  /// After memory ran out inside ConvertSteps: the writer closes what it had open and
  /// removes what must not stay (a panel piece without its record). Base: nothing.
  virtual void DiscardOutput();

  ConversionOptions options_;
  // The state of the conversion besides its reading (GerberReading), which the driver
  // fills and the writer adjusts. Extents are Gerber units during the extent pass and
  // millimetres after it.
  TOutputWindow extents_;
  TOutputScale scale_;
  TConversionTables tables_;
  bool aborted_ = false;
  bool extendedGerber_ = false;

 private:
  friend class ConversionDriver;

  std::string fileName_;
  double apertureWidth_ = 0.0;
  bool squareAperture_ = false;
};

}  // namespace kovran
