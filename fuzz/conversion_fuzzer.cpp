// Fuzz target: any bytes as a Gerber file, converted whole (table loading, extent pass,
// used D-code list, merge and save, drawing passes) by the recording writer. Checks the
// promises the engine makes to every writer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "apertures/aperture.h"
#include "apertures/aperture_table.h"
#include "fuzz_support.h"
#include "gerber/geometry.h"
#include "platform/os/dos_files.h"
#include "recording_converter.h"
#include "settings/program_exit.h"
#include "settings/settings.h"
#include "ui/plain_ui.h"

namespace {

using namespace kovran;
using kovran::fuzz::Nowhere;
using kovran::fuzz::WorkDir;
using kovran::fuzz::WriteFile;

/// One aperture of every shape, an unknown shape code and an undefined record.
void WriteTable(const std::string& name) {
  const struct {
    long dCode;
    double sizeX, sizeY;
    std::int16_t shape;
  } records[] = {{10, 1, 0, 0}, {11, 2, 0, 2}, {12, 2, 1, 3}, {13, 3, 1.5, 7}, {14, 4, 0, 4},
                 {15, 5, 0, 5}, {16, 6, 0, 6}, {17, 7, 0, 1}, {18, 8, 0, 12},  {19, 0, 0, 0}};
  std::vector<std::uint8_t> bytes;
  for (const auto& r : records) {
    TAperture rec;
    rec.Name = ApertureName(r.dCode);
    rec.SizeX = r.sizeX;
    rec.SizeY = r.sizeY;
    rec.Shape = static_cast<ApertureShape>(r.shape);
    rec.DCode = static_cast<std::int16_t>(r.dCode);
    const TAperture::Record encoded = rec.Encode();
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  WriteFile(name, bytes.data(), bytes.size());
}

/// Silent, and a user who may edit the used D-code list and answer "Ja" to overwrite.
class FuzzUI : public PlainUserInterface {
 public:
  FuzzUI() : PlainUserInterface(Nowhere()) {}
  bool EditAndSave = false;

  UsedListResult EditUsedApertures(TApertureTable& used, std::string_view) override {
    if (!EditAndSave || used.Count() == 0) return {};
    TAperture rec = used.Get(0);
    rec.SizeX += 0.5;
    rec.Shape = static_cast<ApertureShape>((static_cast<int>(rec.Shape) + 1) % 9);
    used.Set(0, rec);
    return {cmOK, true};
  }
  std::uint16_t MessageBox(std::string_view text, MessageKind kind, unsigned buttons) override {
    if (EditAndSave && buttons == (mbYes | mbCancel)) return cmYes;
    return PlainUserInterface::MessageBox(text, kind, buttons);
  }
};

bool Finite(double v) { return std::isfinite(v); }

// The arc a writer gets runs counter-clockwise from a normalised start, less than a
// turn and a bit; coordinates that went in finite come out finite.
void CheckCalls(const test::RecordingConverter& converter) {
  for (const std::string& call : converter.Calls) {
    if (call.find("nan") != std::string::npos || call.find("inf") != std::string::npos) std::abort();
  }
}

void CheckArc(double start, double end) {
  if (!Finite(start) || !Finite(end)) std::abort();
  if (start < 0.0 || start > TwoPi + 1e-9) std::abort();
  if (!(end > start) || end > start + TwoPi + 1e-9) std::abort();
}

class CheckedConverter : public test::RecordingConverter {
 public:
  using RecordingConverter::RecordingConverter;
  void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
               double width) override {
    CheckArc(startAngle, endAngle);
    RecordingConverter::DrawArc(cx, cy, radius, startAngle, endAngle, width);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzUI ui;
  SetUserInterface(&ui);
  SetProgramDir(WorkDir());
  const std::string gerber = WorkDir() + "/BOARD.GRB";
  WriteTable(WorkDir() + "/KOVRAN.COD");

  // The first byte, when there is one, chooses the settings; the rest is the file.
  const std::uint8_t options = size > 0 ? data[0] : 0;
  WriteFile(gerber, size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);
  ResetSettingsAndGlobals();
  Settings.ConvertFlags = options & 1;  // Flash'n Fly
  BatchMode = (options & 2) != 0;
  ui.EditAndSave = (options & 16) != 0;
  Settings.ToolFormat = (options & 64) != 0 ? 1 : 0;  // no TOOL file exists: the error paths
  static const std::vector<std::uint8_t> kModes[] = {{0}, {1, 2}, {2}, {1}};
  test::RecordingConverter::Options converterOptions;
  converterOptions.Modes = kModes[(options >> 2) & 3];
  if ((options & 32) != 0) {  // PostScript-like units and BLD-like offsets
    converterOptions.CoordScale = 0.0254 * 78.74015748;
    converterOptions.SizeScale = 78.74015748;
    converterOptions.OffsetX = 2.54;
    converterOptions.OffsetY = -7.5;
  }

  try {
    CheckedConverter converter(gerber, converterOptions);
    converter.Convert();
    CheckCalls(converter);
    if (!converter.Aborted() && (!Finite(converter.Extents().XMin) || !Finite(converter.Extents().YMax)))
      std::abort();
  } catch (const ProgramExit& exit) {
    if (exit.Code != 3 || !BatchMode || Settings.ToolFormat == 0) std::abort();
  }
  SetUserInterface(nullptr);
  return 0;
}
