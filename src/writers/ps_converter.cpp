#include "writers/ps_converter.h"

#include <algorithm>
#include <utility>

#include "files/file_messages.h"
#include "files/text_file.h"
#include "gerber/conversion_driver.h"
#include "panel/panel_model.h"
#include "panel/panel_piece.h"
#include "platform/os/device.h"
#include "platform/os/dos_files.h"
#include "ui/progress_window.h"
#include "ui/user_interface.h"
#include "writers/ps_chunk_drawing.h"
#include "writers/ps_header.h"
#include "writers/ps_lines.h"
#include "writers/ps_prolog.h"
#include "writers/ps_records.h"

namespace kovran {

namespace {

constexpr std::string_view kAborted = "Konversion abgebrochen !";
constexpr std::string_view kDone = "Konversion beendet.";
constexpr std::string_view kNoMemory = "Zu wenig Speicher , Nutzen ungültig ";

void Row(ProgressWindow& window, int y, std::string_view text) { window.WriteText(2, y, 1, text); }

}  // namespace

TPsConverter::TPsConverter(std::string_view title, std::string_view gerberName, PsOutput output,
                           ConversionOptions options)
    : TConverter(title, gerberName, std::move(options)),
      PanelMode(output.PanelPiece),
      pieceNumber_(output.PieceNumber) {
  scale_.CoordScale = options_.Settings.GerberResolution * kMmToDrawingUnits * options_.Settings.PsScale;
  scale_.SizeScale = kMmToDrawingUnits * options_.Settings.PsScale;
  scale_.OffsetX = scale_.OffsetY = 0.0;
}

TPsConverter::~TPsConverter() = default;

void TPsConverter::Put(std::string_view line) {
  Output->WriteLine(line);
  aborted_ = aborted_ || Output->Failed();
}

void TPsConverter::Emit(const PsLine& line) {
  if (aborted_) return;
  if (lines_ != nullptr) {
    lines_->Add(line);
    return;
  }
  char text[kMaxPsLineText];
  const char* end = FormatPsLine(text, line);
  Output->WriteBytes(std::string_view(text, static_cast<std::size_t>(end - text)));
}

// The primitive lines of a pass are formatted beside the reading, on a thread of the
// pipeline's own; they reach the output in their order before the pass returns.
void TPsConverter::BeginPass() {
  lines_ = std::make_unique<PsLinePipeline>(*Output);
  clear_ = false;  // the page's drawing starts dark
}

std::unique_ptr<ChunkDrawing> TPsConverter::NewChunkDrawing() const {
  return std::make_unique<PsChunkDrawing>();
}

// A chunk of an extended file starts in the polarity written last, after the
// procedures of the composites written so far.
bool TPsConverter::ChunkFits(const ChunkDrawing& chunk) const {
  const auto& drawing = static_cast<const PsChunkDrawing&>(chunk);
  if (drawing.StartClear() != clear_ || drawing.KnownComposites().size() != composites_.size()) return false;
  return std::all_of(drawing.KnownComposites().begin(), drawing.KnownComposites().end(),
                     [this](std::int16_t code) { return composites_.contains(code); });
}

// After the lines of the pass so far, through the pipeline that owns the output.
void TPsConverter::WriteChunk(const ChunkDrawing& chunk) {
  if (aborted_) return;
  const auto& drawing = static_cast<const PsChunkDrawing&>(chunk);
  lines_->WriteText(drawing.Bytes());
  clear_ = drawing.EndClear();
  composites_.insert(drawing.DefinedComposites().begin(), drawing.DefinedComposites().end());
}

void TPsConverter::EndPass() {
  lines_->Finish();
  lines_.reset();
  Output->ReportFailure();
  aborted_ = aborted_ || Output->Failed();
}

std::string TPsConverter::OutputExt() const {
  // Not cut to a DOS extension: ".N100" would become ".N10" and overwrite piece 10.
  return PanelMode ? ".N" + std::to_string(pieceNumber_) : ".PS";
}

std::string TPsConverter::OpenOutput() {
  const SplitName gerber = FSplit(FileName());
  const std::string proposed = gerber.Dir + gerber.Name + OutputExt();
  std::string name;
  if (options_.Batch) {
    name = proposed;
  } else if (!PanelMode && (options_.Settings.PsTarget == 1 || options_.Settings.PsTarget == 2)) {
    name = options_.Settings.PsTarget == 1 ? "LPT1" : "LPT2";
  } else {
    const std::string chosen = UI().AskOutputFile(Window(), proposed, ".PS");
    if (chosen.empty()) return {};
    name = FExpand(chosen);
  }
  // A piece is deleted and named by its full name, which its record holds in 79 bytes:
  // a longer name would be cut to the name of another file.
  if (PanelMode && FExpand(name).size() > TPanelPiece::kMaxFileName) {
    file_messages::ShowFileError(file_messages::kCannotCreate, name);
    return {};
  }
  if (!IsDevice(name) && OutputIsInput(name)) return {};
  // A page replaces the old file only once it is whole; a piece keeps the panel's rules.
  Output = std::make_unique<TTextFile>(name, kBulkBufKB, false, false,
                                       PanelMode ? OutputWrite::Direct : OutputWrite::OnCommit);
  return name;
}

void TPsConverter::ConvertSteps(ConversionDriver& driver) {
  driver.RunConversion();
  if (aborted_) return;
  const std::string outputName = OpenOutput();
  aborted_ = Output == nullptr || Output->Failed();
  if (aborted_) {
    Row(Window(), 10, kAborted);
    Output.reset();
    return;
  }
  const SplitName gerber = FSplit(FileName());
  Row(Window(), 2, "Konversion der Gerber-Datei: " + gerber.Name + gerber.Ext + "        ");
  Row(Window(), 6, "Ausgabe-Dateiformat : PostScript");
  SetUpPage();
  WriteHeader();
  driver.PagePasses();
  WriteTrailer();
  // A write error may show only when the buffer is flushed. An aborted page is dropped
  // there, leaving whatever file had its name before.
  if (aborted_ || PanelMode) {
    Output->Close();
  } else {
    Output->Commit();
  }
  aborted_ = aborted_ || Output->Failed();

  if (aborted_) {
    Row(Window(), 10, kAborted);
    if (PanelMode) DropPiece(outputName);
  } else {
    Row(Window(), 10, kDone);
    if (PanelMode) RecordPiece(outputName);
  }
  Output.reset();
}

void TPsConverter::DiscardOutput() {
  lines_.reset();
  if (Output != nullptr && PanelMode) DropPiece(Output->Name());
  Output.reset();
}

void TPsConverter::SetUpPage() {
  if (aborted_) return;
  Page = PsPageSetup(TBoardExtent{extents_.XMin, extents_.XMax, extents_.YMin, extents_.YMax},
                     options_.Settings, PanelMode);
  scale_.OffsetX = Page.OffsetX;
  scale_.OffsetY = Page.OffsetY;
  Row(Window(), 7, Page.Centred ? "Ausgabe erfolgt zentriert" : "Ausgabe erfolgt linksbündig");
  Row(Window(), 8, "Format: " + Page.FormatText);
}

void TPsConverter::WriteHeader() {
  if (aborted_) return;
  if (PanelMode) {
    for (const std::string& line : PsDrawingStartLines(Page, options_.Settings)) Put(line);
    return;
  }
  for (const std::string& line : PsHeadLines(FileName(), Page)) Put(line);
  if (aborted_) return;
  aborted_ = !CopyProlog(*Output);
  if (aborted_) return;
  for (const std::string& line : PsPageLines(Page, options_.Settings)) {
    Put(line);
    if (aborted_) return;
  }
}

// Also after an abort, as far as the output still takes lines: the page so far prints.
void TPsConverter::WriteTrailer() {
  if (PanelMode) return;
  for (const std::string& line : PsTrailerLines()) Output->WriteLine(line);
  aborted_ = aborted_ || Output->Failed();
}

void TPsConverter::DropPiece(const std::string& name) {
  Output->Close();
  DeletePieceFile(name);
}

void TPsConverter::RecordPiece(const std::string& name) {
  TPanelPiece piece;
  piece.FileName = FExpand(name);
  piece.Number = static_cast<std::uint16_t>(pieceNumber_);  // used up even when the record cannot be made
  piece.Width = Page.BoardWidth;
  piece.Height = Page.BoardHeight;
  piece.Margin = options_.Settings.PsMargin;
  piece.Inverse = (options_.Settings.PsOptions & 1) != 0;
  piece.Mirrored = (options_.Settings.PsOptions & 2) != 0;
  if (RecordPanelPiece(piece)) return;
  UI().MessageBox(kNoMemory, MessageKind::Warning, mbOK);
  DropPiece(name);
}

void TPsConverter::DrawLine(double x1, double y1, double x2, double y2, double width) {
  Emit(ps_records::Line(x1, y1, x2, y2, width, SquareAperture()));
}

void TPsConverter::FlashSquare(double x, double y, double size) { Emit(ps_records::Square(x, y, size)); }

void TPsConverter::FlashRound(double x, double y, double size) { Emit(ps_records::Round(x, y, size)); }

void TPsConverter::FlashOctagon(double x, double y, double size) { Emit(ps_records::Octagon(x, y, size)); }

void TPsConverter::FlashRing(double x, double y, double size) { Emit(ps_records::Ring(x, y, size)); }

void TPsConverter::FlashThermal(double x, double y, double size) { Emit(ps_records::Thermal(x, y, size)); }

void TPsConverter::FlashRectangle(double x, double y, double sizeX, double sizeY) {
  Emit(ps_records::Rectangle(x, y, sizeX, sizeY));
}

void TPsConverter::DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
                           double width) {
  Emit(ps_records::Arc(cx, cy, radius, startAngle, endAngle, width));
}

void TPsConverter::FlashOval(double x, double y, double sizeX, double sizeY) {
  Emit(ps_records::Oval(x, y, sizeX, sizeY));
}

void TPsConverter::CheckAbort() {
  CheckAbortBase();
  // The output belongs to the pass's pipeline while it runs.
  aborted_ = aborted_ || (lines_ != nullptr ? lines_->Failed() : Output != nullptr && Output->Failed());
}

void TPsConverter::SetSquareAperture(bool square) { Emit(ps_records::LineCap(square)); }

}  // namespace kovran
