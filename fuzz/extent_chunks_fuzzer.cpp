// Fuzz target: any bytes as a Gerber file, its extent pass read once in one go and once
// cut into small chunks read on several threads. Everything the pass leaves (window,
// pad corner, current point, used D-codes, flags, every line the user interface
// printed) must be the same.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apertures/aperture_table.h"
#include "fuzz_support.h"
#include "gerber/conversion_driver.h"
#include "gerber/extent_chunks.h"
#include "platform/os/dos_files.h"
#include "recording_converter.h"
#include "settings/settings.h"
#include "ui/plain_ui.h"
#include "ui/progress_window.h"

namespace {

using namespace kovran;

struct Outcome {
  std::vector<std::uint64_t> Values;
  std::vector<std::vector<std::uint8_t>> Used;
  std::string Printed;
  bool operator==(const Outcome&) const = default;
};

Outcome RunPass(const std::string& gerber, const ExtentChunking& chunking) {
  std::ostringstream printed;
  Outcome out;
  {
    PlainUserInterface ui(printed);
    SetUserInterface(&ui);
    ProgressWindow::ResetSharedCounters();
    test::RecordingConverter c(gerber);
    ConversionDriver(c).ExtentPass(chunking);
    for (double v : {c.Extents().XMin, c.Extents().XMax, c.Extents().YMin, c.Extents().YMax,
                     c.Extents().PadMinX, c.Extents().PadMinY, c.CurX, c.CurY})
      out.Values.push_back(std::bit_cast<std::uint64_t>(v));
    out.Values.push_back(c.Incremental * 4u + c.Tables().AllDefined * 2u + c.Aborted() * 1u);
    for (std::size_t i = 0; c.Tables().UsedApertures != nullptr && i < c.Tables().UsedApertures->Count();
         ++i) {
      const auto record = c.Tables().UsedApertures->At(i);
      out.Used.emplace_back(record.begin(), record.end());
    }
  }  // the converter's window prints its rows as it closes
  SetUserInterface(nullptr);
  out.Printed = printed.str();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetProgramDir(fuzz::WorkDir());
  const std::string gerber = fuzz::WorkDir() + "/CHUNKS.GRB";
  // The first byte chooses Flash'n Fly and the cut; the rest is the file.
  const std::uint8_t options = size > 0 ? data[0] : 0;
  fuzz::WriteFile(gerber, size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);
  ResetSettingsAndGlobals();
  Settings.ConvertFlags = options & 1;
  const ExtentChunking chunks{1u + (options >> 1 & 7u) * 9u, 4u + (options >> 4 & 3u) * 11u,
                              2u + (options >> 6)};
  const ExtentChunking oneReading{0, std::uint64_t{1} << 40, 1};
  if (!(RunPass(gerber, chunks) == RunPass(gerber, oneReading))) std::abort();
  return 0;
}
