// The BLD writer: output file, placement and resolution, header, one record per
// primitive, GED.FIL.
#include "writers/bld_converter.h"

#include <algorithm>
#include <utility>

#include "files/record_file.h"
#include "gerber/conversion_driver.h"
#include "platform/os/dos_files.h"
#include "ui/progress_window.h"
#include "ui/user_interface.h"
#include "writers/bld_header.h"
#include "writers/bld_layout.h"

namespace kovran {

namespace {

constexpr std::string_view kBldExt = ".BLD";
constexpr std::uint8_t kTextColor = 1;
constexpr std::uint8_t kValueColor = 2;
constexpr int kTextColumn = 2;
constexpr int kResultRow = 10;

constexpr std::string_view kAbortedText = "Konversion abgebrochen !";
constexpr std::string_view kFinishedText = "Konversion beendet.";
constexpr std::string_view kConvertingText = "Konversion der Gerber-Datei: ";
constexpr std::string_view kFormatText = "Ausgabe-Dateiformat : BLD-Format (GEDDY-CAD 5.0)";
constexpr std::string_view kTooLargeText = "Zeichnung für gewählte Editor-Auflösung zu groß.";
constexpr std::string_view kNewResolutionText = "Editor-Auflösung nun:                (mm)";
constexpr std::string_view kResolutionText = "Editor-Auflösung :                (mm)";

/// The editor has layers 0..7; the settings count 1..8, and 8 is the editor's 0.
std::uint8_t EditorLayer(std::int32_t layer) {
  // Keeps the low three bits: 3 stays 3, 8 gives 0 and 9 gives 1.
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(layer) & 7u);
}

}  // namespace

// The offsets stay 0 until PrepareDrawing can derive them from the extents. The options have been
// moved into the base class, so the body reads options_ and not the parameter.
TBldConverter::TBldConverter(std::string_view title, std::string_view gerberName, ConversionOptions options)
    : TConverter(title, gerberName, std::move(options)) {
  scale_.OffsetX = 0.0;
  scale_.OffsetY = 0.0;
  scale_.CoordScale = options_.Settings.GerberResolution;
  scale_.SizeScale = 1.0;
  pen_.Layer = EditorLayer(options_.Settings.BldTraceLayer);
}

// Defined here because the header only declares TRecordFile, and the unique_ptr needs the complete
// type to delete it.
TBldConverter::~TBldConverter() = default;

// Runs the conversion first and opens the output only if that was not aborted. Then come
// placement, header records and drawing pass, and at last the commit or the plain close. aborted_
// is carried through all the steps and is never reset here, so one failure decides the closing
// message.
void TBldConverter::ConvertSteps(ConversionDriver& driver) {
  driver.RunConversion();
  if (aborted_) return;
  OpenOutput();
  // A null output_ is how OpenOutput reports that it opened nothing, be it after Cancel or because
  // the output would be the input file.
  aborted_ = aborted_ || output_ == nullptr || output_->Failed();
  if (aborted_) {
    Status(kResultRow, kAbortedText);
    return;
  }
  const SplitName gerber = FSplit(FExpand(FileName()));
  Status(2, std::string(kConvertingText) + gerber.Name + gerber.Ext + "        ");
  Status(6, kFormatText);
  // Has to come before the header records and the drawing pass: it sets the zoom, unit and date in
  // BldHeader as well as the offsets and the editor unit the elements are built with.
  PrepareDrawing();
  for (const BldRecordBytes& rec : BldHeader.Records()) WriteRecord(rec);
  driver.DrawingPass(kDrawEverything);

  // A write error that the system reports only at closing is a failed output too. Only
  // a whole drawing within the record limit replaces the old file.
  if (aborted_) {
    output_->Close();
  } else {
    output_->Commit();
  }
  aborted_ = aborted_ || output_->Failed();
  // Tested after the close or commit, so a failure there also keeps GED.FIL from being written.
  if (!aborted_ && !options_.Batch) LeaveParametersForEditor();
  output_.reset();
  Status(kResultRow, aborted_ ? kAbortedText : kFinishedText);
}

void TBldConverter::DiscardOutput() { output_.reset(); }

// In batch mode /data/board.gbr gives /data/board.BLD without a question. Otherwise that name is
// only the proposal, and the answer is expanded to a full path.
void TBldConverter::OpenOutput() {
  const SplitName gerber = FSplit(FileName());
  std::string name = gerber.Dir + gerber.Name + std::string(kBldExt);
  if (!options_.Batch) {
    // The prompt's own line has completed a name without extension and asked before
    // overwriting; "" is Cancel.
    const std::string chosen = UI().AskOutputFile(Window(), name, kBldExt);
    if (chosen.empty()) {
      aborted_ = true;
      return;
    }
    SplitName parts = FSplit(FExpand(chosen));
    if (parts.Ext.empty()) parts.Ext = kBldExt;
    // Filled only on this path, so gedFil_ stays empty in batch mode.
    gedFil_ = TGedFil::ForOutput(parts.Dir, parts.Name);
    name = parts.Dir + parts.Name + parts.Ext;
  }
  outputName_ = name;
  // Leaves output_ null, which ConvertSteps treats as an abort, so the Gerber file is not replaced
  // by its own conversion.
  if (OutputIsInput(outputName_)) return;
  output_ = std::make_unique<TRecordFile>(outputName_, static_cast<std::uint16_t>(kBldRecordSize), false,
                                          false, OutputWrite::OnCommit);
}

void TBldConverter::PrepareDrawing() {
  if (aborted_) return;
  // The pad minimum is aligned first because the offsets below use it. With BldOffsetX 10, XMin 3
  // and an aligned PadMinX of 0.5 the offset is 6.5, so XMin lands at 9.5 and an XMax of 53 gives
  // a width of 59.5.
  extents_.PadMinX = AlignedPadMin(extents_.PadMinX, extents_.XMin);
  extents_.PadMinY = AlignedPadMin(extents_.PadMinY, extents_.YMin);
  scale_.OffsetX = options_.Settings.BldOffsetX - extents_.XMin - extents_.PadMinX;
  scale_.OffsetY = options_.Settings.BldOffsetY - extents_.YMin - extents_.PadMinY;
  const double width = extents_.XMax + scale_.OffsetX;
  const double height = extents_.YMax + scale_.OffsetY;

  // The larger side decides, and both sides are measured from the origin, so the configured offset
  // counts towards the size that must fit.
  const BldResolution resolution =
      ChooseEditorResolution(std::max(width, height), options_.Settings.BldEditorResolution);
  pen_.EditorUnit = resolution.EditorUnit;
  ProgressWindow& window = Window();
  if (resolution.Steps > 0) {
    Status(7, kTooLargeText);
    Status(8, kNewResolutionText);
    // Column 25 lies in the blank gap of the text that starts at column 2. The text has to be
    // written first, or its blanks would cover the number.
    window.WriteReal(25, 8, kValueColor, pen_.EditorUnit, 10, 5, true);
  } else {
    Status(7, kResolutionText);
    window.WriteReal(21, 7, kValueColor, pen_.EditorUnit, 10, 5, true);
  }

  BldHeader.SetZoom(DisplayZoom(width, height, pen_.EditorUnit, BldHeader.Zoom()));
  BldHeader.SetEditorUnit(pen_.EditorUnit);
  BldHeader.SetDate(CurrentBldDate());
}

// Once aborted_ is set, further calls do nothing, so callers need no check of their own. The limit
// is tested after the write: record 55000 passes and the next one sets aborted_. The count thus
// stops far below the 16-bit maximum of 65535.
void TBldConverter::WriteRecord(const BldRecordBytes& rec) {
  if (aborted_ || output_ == nullptr) return;
  output_->Write(rec);
  ++recordCount_;
  aborted_ = aborted_ || recordCount_ > kMaxRecords || output_->Failed();
}

void TBldConverter::LeaveParametersForEditor() const {
  if (!gedFil_ || !FileExists(ProgramDirFile(kGedProgramName))) return;
  WriteGedFil(ProgramDirFile(kGedFilName), *gedFil_);  // the editor only misses its parameters
}

void TBldConverter::Status(int row, std::string_view text) {
  Window().WriteText(kTextColumn, row, kTextColor, text);
}

// Changes only the pen, so the layer applies to elements built from now on.
void TBldConverter::SelectLayer(bool flash) {
  pen_.Layer = EditorLayer(flash ? options_.Settings.BldPadLayer : options_.Settings.BldTraceLayer);
}

// Adds a failed output to the reasons for stopping. The null test is needed because RunConversion
// runs before there is an output.
void TBldConverter::CheckAbort() {
  CheckAbortBase();
  aborted_ = aborted_ || (output_ != nullptr && output_->Failed());
}

// Like the other primitives, takes layer and editor unit from pen_, so drawing has to wait until
// PrepareDrawing has set the unit.
void TBldConverter::DrawLine(double x1, double y1, double x2, double y2, double width) {
  Write(LineElement(pen_, x1, y1, x2, y2, width, SquareAperture()));
}

void TBldConverter::FlashSquare(double x, double y, double size) {
  Write(SquareFlashElement(pen_, x, y, size));
}

void TBldConverter::FlashRound(double x, double y, double size) {
  Write(RoundFlashElement(pen_, x, y, size));
}

void TBldConverter::FlashOctagon(double x, double y, double size) {
  Write(OctagonFlashElement(pen_, x, y, size));
}

void TBldConverter::FlashRing(double x, double y, double size) { Write(RingFlashElement(pen_, x, y, size)); }

// Each arc is a record of its own, so one thermal uses four of the records that kMaxRecords
// allows.
void TBldConverter::FlashThermal(double x, double y, double size) {
  for (const TBldElement& arc : ThermalFlashElements(pen_, x, y, size)) Write(arc);
}

void TBldConverter::FlashRectangle(double x, double y, double sizeX, double sizeY) {
  Write(RectangleFlashElement(pen_, x, y, sizeX, sizeY));
}

void TBldConverter::DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
                            double width) {
  Write(ArcElement(pen_, cx, cy, radius, startAngle, endAngle, width));
}

void TBldConverter::FlashOval(double x, double y, double sizeX, double sizeY) {
  Write(OvalFlashElement(pen_, x, y, sizeX, sizeY));
}

}  // namespace kovran
