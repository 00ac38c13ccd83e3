// Fuzz target: any bytes as a TOOL file, read by both dialects, the table written back
// as a TOOL file and read again. Checks the invariants every record read must keep.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "apertures/aperture.h"
#include "apertures/aperture_table.h"
#include "apertures/tool_file.h"
#include "fuzz_support.h"
#include "settings/settings.h"
#include "ui/plain_ui.h"

namespace {

using namespace kovran;
using kovran::fuzz::Nowhere;
using kovran::fuzz::WorkDir;
using kovran::fuzz::WriteFile;

// A record written by a TOOL reader: "D" + 10..999 as its name start, sizes finite and
// not negative only when the text said so, SizeY only for rectangles and ovals.
void CheckTable(const std::string& tableName) {
  TApertureTable table;
  if (!table.LoadFromFile(tableName)) std::abort();  // the readers write whole records
  for (std::size_t i = 0; i < table.Count(); ++i) {
    const TAperture rec = table.Get(i);
    const std::string name = rec.Name.Str();
    if (name.empty() || name[0] != 'D') std::abort();
    if (rec.DCode < 10 || rec.DCode > 999) std::abort();
    if (!std::isfinite(rec.SizeX) || !std::isfinite(rec.SizeY)) std::abort();
    if (!HasSizeY(rec.Shape) && rec.SizeY != 0.0) std::abort();
    if (static_cast<int>(rec.Shape) < 0 || static_cast<int>(rec.Shape) > 7) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Messages go nowhere: the readers show none, and nothing here waits for an answer.
  static PlainUserInterface silent(Nowhere());
  SetUserInterface(&silent);
  const std::string tool = WorkDir() + "/IN.TOO";
  const std::string table = WorkDir() + "/OUT.COD";
  const std::string back = WorkDir() + "/BACK.TOO";
  WriteFile(tool, data, size);

  // The first byte, when there is one, chooses the settings the readers follow.
  const std::uint8_t options = size > 0 ? data[0] : 0;
  Settings.OvalMark = options & 1;
  Settings.ToolFormat = static_cast<std::uint16_t>((options >> 1) % 3);

  if (ReadToolListing(tool, table)) CheckTable(table);
  if (ReadToolNumbered(tool, table)) CheckTable(table);
  if (ConvertToolFile(tool, table)) {
    CheckTable(table);
    // The writer lists every record; reading the listing again gives at most as many
    // (names cut to 5 characters or sizes too wide for the 80 columns drop out).
    const std::uintmax_t written = std::filesystem::file_size(table);
    if (!WriteToolFile(table, back)) std::abort();
    if (ReadToolListing(back, table)) {
      CheckTable(table);
      if (std::filesystem::file_size(table) > written) std::abort();
    }
  }
  return 0;
}
