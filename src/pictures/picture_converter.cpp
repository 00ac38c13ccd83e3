/*
 * Runs a Gerber conversion and draws the result as a PNG, SVG or PDF through cairo. ConvertSteps
 * opens the output only after the conversion has run, then puts the canvas on the output and the
 * painter on the canvas, and starts the page passes. The primitive methods hand their calls to the
 * painter, and do nothing while there is none or once aborted_ is set. At the end aborted_ decides
 * whether the output is committed or just closed.
 */
#include "pictures/picture_converter.h"

#include <cmath>
#include <utility>

#include "files/text_file.h"
#include "gerber/conversion_driver.h"
#include "pictures/cairo_painter.h"
#include "pictures/picture_page.h"
#include "platform/os/dos_files.h"
#include "ui/progress_window.h"
#include "ui/user_interface.h"

namespace kovran {

namespace {

constexpr std::string_view kAborted = "Konversion abgebrochen !";
constexpr std::string_view kDone = "Konversion beendet.";
constexpr std::string_view kNotDrawn = "Bild nicht erstellt (cairo-Fehler %D) !";
constexpr double kZeroLineWidth = 2.0;  // drawing units: the page's width of a line of width 0

void Row(ProgressWindow& window, int y, std::string_view text) { window.WriteText(2, y, 1, text); }

std::string FormatRow(PictureFormat format, double dpi) {
  switch (format) {
    case PictureFormat::Png:
      return "Ausgabe-Dateiformat : PNG-Bild (" + std::to_string(std::lround(dpi)) + " dpi)";
    case PictureFormat::Svg:
      return "Ausgabe-Dateiformat : SVG-Zeichnung";
    default:
      return "Ausgabe-Dateiformat : PDF-Dokument";
  }
}

}  // namespace

TPictureConverter::TPictureConverter(std::string_view title, std::string_view gerberName,
                                     PictureFormat format, ConversionOptions options)
    : TConverter(title, gerberName, std::move(options)), format_(format) {
  scale_.CoordScale = options_.Settings.GerberResolution * kMmToDrawingUnits * options_.Settings.PsScale;
  scale_.SizeScale = kMmToDrawingUnits * options_.Settings.PsScale;
  // Both stay zero while RunConversion runs; SetUpPage fills them in from the page before the
  // passes draw.
  scale_.OffsetX = scale_.OffsetY = 0.0;
}

// The painter paints on the canvas, the canvas writes to the output: gone in that order.
TPictureConverter::~TPictureConverter() { DiscardOutput(); }

// Needs this order: the painter's destructor still paints onto the context, and destroying a
// vector surface can still write to the output. Members already gone are null, so a repeated call
// does nothing.
void TPictureConverter::DiscardOutput() {
  painter_.reset();
  canvas_.reset();
  output_.reset();
}

std::string_view TPictureConverter::OutputExt() const {
  switch (format_) {
    case PictureFormat::Png:
      return ".PNG";
    case PictureFormat::Svg:
      return ".SVG";
    default:
      return ".PDF";
  }
}

// The name comes back empty both when none was chosen and when the file could not be opened;
// output_ is null after the latter.
std::string TPictureConverter::OpenOutput() {
  const std::string name = ChooseOutputName(OutputExt());
  if (name.empty()) return {};
  output_ = NewReplacingOutput(name);
  return output_ != nullptr ? name : std::string();
}

void TPictureConverter::SetUpPage() {
  page_ = PsPageSetup(TBoardExtent{extents_.XMin, extents_.XMax, extents_.YMin, extents_.YMax},
                      options_.Settings, false);
  scale_.OffsetX = page_.OffsetX;
  scale_.OffsetY = page_.OffsetY;
  Row(Window(), 7, page_.Centred ? "Ausgabe erfolgt zentriert" : "Ausgabe erfolgt linksbündig");
  Row(Window(), 8, "Format: " + page_.FormatText);
}

void TPictureConverter::ConvertSteps(ConversionDriver& driver) {
  driver.RunConversion();
  // Nothing has been opened yet, so an older picture stays as it is.
  if (aborted_) return;
  OpenOutput();
  aborted_ = output_ == nullptr || output_->Failed();
  if (aborted_) {
    Row(Window(), 10, kAborted);
    output_.reset();
    return;
  }
  const SplitName gerber = FSplit(FileName());
  Row(Window(), 2, "Konversion der Gerber-Datei: " + gerber.Name + gerber.Ext + "        ");
  SetUpPage();
  const TSettings& settings = options_.Settings;
  canvas_ = std::make_unique<PictureCanvas>(format_, PictureOfPage(page_, settings), *output_, FileName());
  dpi_ = canvas_->Dpi();
  Row(Window(), 6, FormatRow(format_, dpi_));
  // The hole diameter as the page defines it: whole drawing units, not scaled.
  const double hole = std::round(settings.PsInnerDiameter * kMmToDrawingUnits);
  // The painter borrows the canvas's context and patterns, so it may not outlive canvas_. A hole
  // of 0 turns the pad holes off.
  painter_ = std::make_unique<CairoPainter>(canvas_->Context(), canvas_->Sources(),
                                            PaintRules{kZeroLineWidth, options_.PadHoles() ? hole : 0.0});
  driver.PagePasses();
  // The painter's destructor paints the last collected path, which has to be on the surface before
  // WritePicture finishes it.
  painter_.reset();
  if (!aborted_) aborted_ = !WritePicture();
  // The canvas goes while the output is still open, since after an abort the unfinished vector
  // surface is finished, and written, on destruction.
  canvas_.reset();
  // Only a whole picture replaces the old file.
  if (aborted_) {
    output_->Close();
  } else {
    output_->Commit();
  }
  // Asked again after the commit, so that a failure there also ends in the abort message.
  aborted_ = aborted_ || output_->Failed();
  output_.reset();
  Row(Window(), 10, aborted_ ? kAborted : kDone);
}

bool TPictureConverter::WritePicture() {
  const cairo_status_t status = canvas_->Finish();
  if (status == CAIRO_STATUS_SUCCESS) return true;
  // A write error has been shown by the file itself. libpng reports running out of
  // memory as an error of its own.
  if (output_->Failed()) return false;
  if (status == CAIRO_STATUS_NO_MEMORY || status == CAIRO_STATUS_PNG_ERROR) {
    ReportOutOfMemory();
  } else {
    std::string text(kNotDrawn);
    // Relies on kNotDrawn holding %D, as replace throws when find comes back with npos. Status 5
    // gives "cairo-Fehler 5".
    text.replace(text.find("%D"), 2, std::to_string(static_cast<int>(status)));
    UI().MessageBox(text, MessageKind::Error, mbOK);
  }
  return false;
}

// Turns a failed output file into an abort, after which Painter() returns null and the remaining
// primitives are dropped.
void TPictureConverter::CheckAbort() {
  CheckAbortBase();
  aborted_ = aborted_ || (output_ != nullptr && output_->Failed());
}

void TPictureConverter::BeginPass() {
  if (CairoPainter* painter = Painter()) painter->BeginPass();
}

// The painter paints what it has collected here, so a later pass lies over this one.
void TPictureConverter::EndPass() {
  if (CairoPainter* painter = Painter()) painter->EndPass();
}

// Sets track or pad for what follows; both have the same ink here, as Sources() gives them one.
void TPictureConverter::SelectLayer(bool flash) {
  if (CairoPainter* painter = Painter()) painter->SelectLayer(flash);
}

void TPictureConverter::SetSquareAperture(bool square) {
  if (CairoPainter* painter = Painter()) painter->SetSquareAperture(square);
}

void TPictureConverter::DrawLine(double x1, double y1, double x2, double y2, double width) {
  if (CairoPainter* painter = Painter()) painter->DrawLine(x1, y1, x2, y2, width);
}

void TPictureConverter::DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
                                double width) {
  if (CairoPainter* painter = Painter()) painter->DrawArc(cx, cy, radius, startAngle, endAngle, width);
}

void TPictureConverter::FlashTarget(double x, double y, double size) {
  if (CairoPainter* painter = Painter()) painter->FlashTarget(x, y, size);
}

void TPictureConverter::FlashSquare(double x, double y, double size) {
  if (CairoPainter* painter = Painter()) painter->FlashSquare(x, y, size);
}

void TPictureConverter::FlashRound(double x, double y, double size) {
  if (CairoPainter* painter = Painter()) painter->FlashRound(x, y, size);
}

void TPictureConverter::FlashOctagon(double x, double y, double size) {
  if (CairoPainter* painter = Painter()) painter->FlashOctagon(x, y, size);
}

void TPictureConverter::FlashRing(double x, double y, double size) {
  if (CairoPainter* painter = Painter()) painter->FlashRing(x, y, size);
}

void TPictureConverter::FlashThermal(double x, double y, double size) {
  if (CairoPainter* painter = Painter()) painter->FlashThermal(x, y, size);
}

void TPictureConverter::FlashRectangle(double x, double y, double sizeX, double sizeY) {
  if (CairoPainter* painter = Painter()) painter->FlashRectangle(x, y, sizeX, sizeY);
}

void TPictureConverter::FlashOval(double x, double y, double sizeX, double sizeY) {
  if (CairoPainter* painter = Painter()) painter->FlashOval(x, y, sizeX, sizeY);
}

// Clear polarity paints in the film's colour from the canvas: an empty pixel in a PNG, white on a
// normal vector page, black on an inverse one.
void TPictureConverter::SetPolarity(bool clear) {
  if (CairoPainter* painter = Painter()) painter->SetPolarity(clear);
}

void TPictureConverter::FillRegion(const Outline& area) {
  if (CairoPainter* painter = Painter()) painter->FillRegion(area);
}

void TPictureConverter::FlashComposite(double x, double y, const CompositeShape& shape) {
  if (CairoPainter* painter = Painter()) painter->FlashComposite(x, y, shape);
}

}  // namespace kovran
