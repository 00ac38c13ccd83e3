// Fuzz target: any bytes as a Gerber file with a small aperture table of its own,
// converted in batch mode by the real PostScript, DXF and BLD writers into files of
// the work directory. A conversion that ends without abort leaves a whole output: the
// page with its trailer, the drawing up to EOF, the BLD header and whole element
// records; no number written is infinite or NaN.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apertures/aperture.h"
#include "fuzz_support.h"
#include "panel/panel_model.h"
#include "platform/os/dos_files.h"
#include "settings/settings.h"
#include "ui/plain_ui.h"
#include "writers/bld_converter.h"
#include "writers/bld_header.h"
#include "writers/bld_record.h"
#include "writers/dxf_converter.h"
#include "writers/ps_converter.h"
#include "writers/ps_header.h"

namespace {

using namespace kovran;
using Bytes = std::vector<std::uint8_t>;
constexpr std::string_view kTitle = " Konvertiere Gerber-Daten ";

void InstallDataFile(const std::string& name) {
  const Bytes bytes = fuzz::ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/data/" + name);
  fuzz::WriteFile(fuzz::WorkDir() + "/" + name, bytes.data(), bytes.size());
}

// Up to seven apertures of four bytes each: D-code 10 + b0 % 16, shape b1 % 10 (8 and
// 9 unknown), sizes b2 and b3 in steps of 0.05 mm, a thousand times that when the top
// bit is set (pads of metres). A D-code the Gerber file uses beyond them is undefined.
std::size_t WriteTable(const std::uint8_t* data, std::size_t size) {
  const std::size_t count = size > 0 ? std::min<std::size_t>(data[0] % 8, (size - 1) / 4) : 0;
  Bytes file;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* b = data + 1 + 4 * i;
    const auto measure = [](std::uint8_t v) { return (v & 127) * 0.05 * ((v & 128) != 0 ? 1000.0 : 1.0); };
    TAperture rec;
    rec.DCode = static_cast<std::int16_t>(10 + b[0] % 16);
    rec.Name = ApertureName(rec.DCode);
    rec.Shape = static_cast<ApertureShape>(b[1] % 10);
    rec.SizeX = measure(b[2]);
    rec.SizeY = measure(b[3]);
    const TAperture::Record bytes = rec.Encode();
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  fuzz::WriteFile(fuzz::WorkDir() + "/KOVRAN.COD", file.data(), file.size());
  return size > 0 ? 1 + 4 * count : 0;
}

void ApplyOptions(std::uint8_t options) {
  ResetSettingsAndGlobals();
  BatchMode = true;
  Settings.ConvertFlags = (options >> 2) & 1;  // Flash'n Fly
  Settings.PsOptions = (options >> 3) & 3;     // inverse, mirrored
  Settings.PsAlign = (options >> 5) & 1;       // centred
  if ((options & 64) != 0) Settings.GerberResolution = 0.001;
  if ((options & 128) != 0) {  // the far ends of the dialogs' ranges
    Settings.PsScale = 0.001;
    Settings.PsInnerDiameter = 1.5;
    Settings.PlotScaleX = 5;
    Settings.PlotScaleY = -5;
    Settings.PlotSkewX = 3;
    Settings.PlotSkewY = -3;
    Settings.FilmWidth = 500;
    Settings.BldEditorResolution = 1.0;
    Settings.BldOffsetX = Settings.DxfOffsetX = 100;
    Settings.DxfTraceLayer = "Oben";
    Settings.DxfTraceColor = 15;
  }
}

std::string Output(const std::string& name) {
  if (!std::filesystem::exists(name)) std::abort();  // a conversion that ended wrote it
  const Bytes bytes = fuzz::ReadFile(name);
  return {bytes.begin(), bytes.end()};
}

void CheckNumbers(const std::string& text) {
  if (text.find("nan") != std::string::npos || text.find("inf") != std::string::npos) std::abort();
}

template <typename Converter>
bool Run(const std::string& gerber, const std::string& output) {
  std::filesystem::remove(output);
  BldHeader = TBldHeader();
  auto converter = std::make_unique<Converter>(kTitle, gerber);
  converter->Convert();
  return !converter->Aborted();  // the writer's threads end with it
}

void ConvertPostScript(const std::string& gerber) {
  ResetPanel();
  const std::string name = fuzz::WorkDir() + "/BOARD.PS";
  std::filesystem::remove(name);
  auto ps = std::make_unique<TPsConverter>(kTitle, gerber, PsOutput::Page());
  ps->Convert();
  const bool ended = !ps->Aborted();
  ps.reset();
  if (!ended) return;
  const std::string text = Output(name);
  std::string trailer;
  for (const std::string& line : PsTrailerLines()) trailer += line + "\r\n";
  if (!text.ends_with(trailer)) std::abort();
  CheckNumbers(text);
}

void ConvertDxf(const std::string& gerber) {
  const std::string name = fuzz::WorkDir() + "/BOARD.DXF";
  if (!Run<TDxfConverter>(gerber, name)) return;
  const std::string text = Output(name);
  if (!text.ends_with("  0\r\nEOF\r\n")) std::abort();
  CheckNumbers(text);
}

void ConvertBld(const std::string& gerber) {
  const std::string name = fuzz::WorkDir() + "/BOARD.BLD";
  if (!Run<TBldConverter>(gerber, name)) return;
  const std::string bytes = Output(name);
  const std::size_t records = bytes.size() / kBldRecordSize;
  if (bytes.size() % kBldRecordSize != 0 || records < BldHeader.Records().size()) std::abort();
  if (records > BldHeader.Records().size() + TBldConverter::kMaxRecords) std::abort();
  // Behind the header every record is one element and nothing else.
  for (std::size_t i = BldHeader.Records().size(); i < records; ++i) {
    BldRecordBytes rec;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * kBldRecordSize), kBldRecordSize, rec.begin());
    const std::optional<TBldElement> element = TBldElement::Decode(rec);
    if (!element || element->Encode() != rec) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static PlainUserInterface silent(fuzz::Nowhere());
  static const bool installed = [] {
    InstallDataFile("KOVRAN.PSP");
    InstallDataFile(std::string(kDxfTemplateName));
    return true;
  }();
  (void)installed;
  SetUserInterface(&silent);
  SetProgramDir(fuzz::WorkDir());

  // Byte 0: bits 0-1 the writer (PostScript, DXF, BLD, all three), bit 2 Flash'n Fly,
  // bits 3-4 inverse and mirrored, bit 5 centred, bit 6 a fine Gerber unit, bit 7 the
  // far ends of the settings' ranges. Then the aperture table, then the Gerber file.
  const std::uint8_t options = size > 0 ? data[0] : 0;
  const std::size_t tableBytes = size > 0 ? WriteTable(data + 1, size - 1) : 0;
  const std::size_t skip = std::min(size, 1 + tableBytes);
  const std::string gerber = fuzz::WorkDir() + "/BOARD.GRB";
  fuzz::WriteFile(gerber, data + skip, size - skip);
  ApplyOptions(options);

  const unsigned writer = options & 3;
  if (writer == 0 || writer == 3) ConvertPostScript(gerber);
  if (writer == 1 || writer == 3) ConvertDxf(gerber);
  if (writer == 2 || writer == 3) ConvertBld(gerber);
  SetUserInterface(nullptr);
  return 0;
}
