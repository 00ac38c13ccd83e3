// The DXF writer's conversion: output file, origin on the pad grid, header, layer map
// template and the pad shape blocks.
#include "writers/dxf_converter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "apertures/aperture.h"
#include "apertures/aperture_table.h"
#include "core/cp437.h"
#include "core/short_string.h"
#include "files/text_file.h"
#include "gerber/conversion_driver.h"
#include "platform/os/dos_files.h"
#include "platform/os/program_files.h"
#include "ui/progress_window.h"
#include "writers/dxf_format.h"
#include "writers/text_stream.h"

namespace kovran {

namespace {

constexpr unsigned kTemplateBufKB = 10;
constexpr std::string_view kDxfExt = ".DXF";
constexpr double kGrid = 2.54;  // mm
constexpr double kExtentMargin = 1.1;
constexpr std::uint16_t kEntryFlags = 64;

constexpr std::string_view kLayerEntriesLine = "&EBENENZUORDNUNG";
constexpr std::string_view kLayerCountLine = "&NUM_EBENEN";

double Frac(double x) { return x - std::trunc(x); }

std::string LayerOf(const Cp437String<15>& setting) { return DxfNameBytes(setting.Str()); }

// The layer names are upper-cased as far as code page 437 holds the capitals: the
// settings that store them have no À, Ê and their like, which would be saved as "?",
// so those letters stay small.
std::string StorableUpperCase(std::string_view name) {
  const std::string upper = DxfUpperCase(name);  // the same byte length, character by character
  const std::string_view capitals = upper;
  std::string result;
  for (std::size_t i = 0; i < capitals.size();) {
    const std::size_t length = std::max<std::size_t>(1, Cut(capitals.substr(i), 1).size());
    const std::string_view capital = capitals.substr(i, length);
    const std::string_view original = name.substr(i, length);
    result += capital == original || Utf8ToCp437(capital) != "?" ? capital : original;
    i += length;
  }
  return result;
}

/// The blocks the pads of the used apertures are inserted from.
std::array<bool, kNoBlock> BlocksInUse(const TApertureTable& used) {
  std::array<bool, kNoBlock> blocks{};
  for (std::size_t i = 0; i < used.Count(); ++i) {
    const std::size_t block = BlockOfShape(static_cast<std::int16_t>(used.Get(i).Shape));
    if (block != kNoBlock) blocks[block] = true;
  }
  return blocks;
}

}  // namespace

TDxfConverter::TDxfConverter(std::string_view title, std::string_view gerberName, ConversionOptions options)
    : TConverter(title, gerberName, std::move(options)), entities_(*this, NamesNow()) {
  scale_.OffsetX = scale_.OffsetY = 0.0;
  scale_.CoordScale = options_.Settings.GerberResolution;
  scale_.SizeScale = 1.0;
}

// The output file (closed without a report when Convert did not get to close it) goes
// before the base's Gerber file and tables.
TDxfConverter::~TDxfConverter() = default;

void TDxfConverter::ConvertSteps(ConversionDriver& driver) {
  driver.RunConversion();
  if (aborted_) return;
  const std::string name = ChooseOutputName(kDxfExt);
  if (name.empty()) {
    aborted_ = true;
  } else {
    Output = NewReplacingOutput(name);
  }
  aborted_ = aborted_ || Output == nullptr || Output->Failed();
  if (!aborted_) {
    const SplitName shown = FSplit(FExpand(FileName()));
    Window().WriteText(2, 2, 1, "Konversion der Gerber-Datei: " + shown.Name + shown.Ext + "        ");
    Window().WriteText(2, 6, 1, "Ausgabe-Dateiformat : DXF-Format (AutoCad)");
    DxfOrigin();
    DxfPrologue();
    DrawTrackPass(driver);
    WriteHeldEntities();
    DxfText("  0\r\nENDSEC\r\n  0\r\nEOF");
    // A write error still in the buffer shows here, once. Only a whole drawing
    // replaces the old file.
    if (aborted_) {
      Output->Close();
    } else {
      Output->Commit();
    }
    aborted_ = aborted_ || Output->Failed();
    Output.reset();
  }
  Window().WriteText(2, 10, 1, aborted_ ? "Konversion abgebrochen !" : "Konversion beendet.");
}

// The layer names stay upper-cased in the settings, as the drawing names them.
void TDxfConverter::KeepSettings(TSettings& settings) const {
  if (!layersUpperCased_) return;
  settings.DxfTraceLayer = options_.Settings.DxfTraceLayer;
  settings.DxfPadLayer = options_.Settings.DxfPadLayer;
}

DxfDrawingNames TDxfConverter::NamesNow() const {
  return {LayerOf(options_.Settings.DxfTraceLayer), LayerOf(options_.Settings.DxfPadLayer), {}};
}

void TDxfConverter::DiscardOutput() {
  entities_.DropTrack();
  heldEntities_.Clear();
  Output.reset();
}

void TDxfConverter::DxfOrigin() {
  if (aborted_) return;
  extents_.PadMinX = (Frac((extents_.PadMinX - extents_.XMin) / kGrid) - 1.0) * kGrid;
  extents_.PadMinY = (Frac((extents_.PadMinY - extents_.YMin) / kGrid) - 1.0) * kGrid;
  scale_.OffsetX = options_.Settings.DxfOffsetX - extents_.XMin - extents_.PadMinX;
  scale_.OffsetY = options_.Settings.DxfOffsetY - extents_.YMin - extents_.PadMinY;
}

void TDxfConverter::DxfHeader() {
  const double ex = (extents_.XMax + scale_.OffsetX) * kExtentMargin;
  const double ey = (extents_.YMax + scale_.OffsetY) * kExtentMargin;
  const double m = std::max(ex, ey);
  DxfText("  0\r\nSECTION");
  Group(2, "HEADER");
  Group(999, "GERBER-CONVERTER 1.x DXF Output");
  Group(9, "$EXTMIN");
  RealGroup(10, 0.0);
  RealGroup(20, 0.0);
  Group(9, "$EXTMAX");
  RealGroup(10, ex);
  RealGroup(20, ey);
  Group(9, "$LIMMIN");
  RealGroup(10, 0.0);
  RealGroup(20, 0.0);
  Group(9, "$LIMMAX");
  RealGroup(10, m);
  RealGroup(20, m);
  DxfText("  0\r\nENDSEC");
}

// Compared as written: names a reader would take for one layer are one layer here.
bool TDxfConverter::OneLayer() const {
  return LayerOf(options_.Settings.DxfTraceLayer) == LayerOf(options_.Settings.DxfPadLayer);
}

void TDxfConverter::DxfLayerEntries() {
  const auto entry = [this](const Cp437String<15>& name, std::int32_t color) {
    Group(0, "LAYER");
    Group(2, LayerOf(name));
    Group(70, DxfInt(kEntryFlags));
    Group(62, DxfInt(static_cast<std::uint16_t>(color)));
    Group(6, "CONTINUOUS");
  };
  const TSettings& settings = options_.Settings;
  entry(settings.DxfTraceLayer, settings.DxfTraceColor);
  if (!OneLayer()) entry(settings.DxfPadLayer, settings.DxfPadColor);
}

// Every line is copied but those that begin with "&": the two substitution lines are
// replaced, any other is dropped.
void TDxfConverter::CopyTemplateLine(const std::string& line, std::uint16_t layerCount) {
  if (line.empty() || line.front() != '&') {
    DxfText(line);
  } else if (line == kLayerEntriesLine) {
    DxfLayerEntries();
  } else if (line == kLayerCountLine) {
    DxfText(DxfInt(layerCount));
  }
}

void TDxfConverter::DxfPrologue() {
  if (aborted_) return;
  const std::array<bool, kNoBlock> blocks =
      tables_.UsedApertures ? BlocksInUse(*tables_.UsedApertures) : std::array<bool, kNoBlock>{};

  // The first line is read before anything is written, so a template that cannot be
  // opened or read leaves the output empty; the rest is copied line by line as it is
  // read, never held whole.
  {
    TTextFile dxp(ShippedDataFile(kDxfTemplateName), kTemplateBufKB, true, false);
    std::string line = dxp.ReadLine();
    if (dxp.Failed()) {
      aborted_ = true;
      return;
    }
    DxfHeader();
    TSettings& settings = options_.Settings;
    settings.DxfTraceLayer = StorableUpperCase(settings.DxfTraceLayer.Str());
    settings.DxfPadLayer = StorableUpperCase(settings.DxfPadLayer.Str());
    layersUpperCased_ = true;
    const std::uint16_t layerCount = OneLayer() ? 2 : 3;
    // An empty file reads as one empty line at its end: it holds no line at all.
    bool more = !(line.empty() && dxp.AtEnd());
    while (more) {
      CopyTemplateLine(line, layerCount);
      more = !dxp.AtEnd() && !Output->Failed();
      if (more) line = dxp.ReadLine();
      if (dxp.Failed() || Output->Failed()) {
        aborted_ = true;
        return;
      }
    }
  }
  entities_.SetNames(NamesNow());
  entities_.SelectLayer(true);
  DxfBlocks(blocks);
  // An extended file's composite apertures become blocks as the pass meets them.
  if (ExtendedGerber()) {
    holdEntities_ = true;
    return;
  }
  DxfText("  0\r\nENDSEC");
  DxfText("  0\r\nSECTION\r\n  2\r\nENTITIES");
}

// Each block holds its shape at (0, 0) in size 1, drawn by the writer's own
// primitives on the pad layer; an INSERT scales it to the pad.
void TDxfConverter::DxfBlocks(const std::array<bool, kNoBlock>& blocks) {
  DxfText("  0\r\nSECTION\r\n  2\r\nBLOCKS");
  for (std::size_t k = 0; k < ShapeBlockName.size(); ++k) {
    if (!blocks[k]) continue;
    DxfText("  0\r\nBLOCK\r\n  8\r\n0\r\n  2");
    DxfText(ShapeBlockName[k]);
    Group(70, DxfInt(kEntryFlags));
    RealGroup(10, 0.0);
    RealGroup(20, 0.0);
    FlashShape(static_cast<std::int16_t>(k), 0.0, 0.0, 1.0, 1.0);
    DxfText("  0\r\nENDBLK\r\n  8\r\n0");
    entities_.AddBlock(k);
  }
}

}  // namespace kovran
