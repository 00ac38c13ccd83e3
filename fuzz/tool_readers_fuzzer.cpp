// Fuzz target: any bytes as a TOOL file, read by both dialects, the table written back
// as a TOOL file and read again. Checks the invariants every record read must keep.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "apertures/aperture.h"
#include "apertures/aperture_table.h"
#include "apertures/tool_file.h"
#include "settings/settings.h"
#include "ui/plain_ui.h"

namespace {

using namespace kovran;

// Messages go nowhere: the readers show none, and nothing here waits for an answer.
std::ostream& Nowhere() {
  static std::ostream nowhere(nullptr);
  return nowhere;
}

// Never destroyed, so the exit handler that removes the directory can still read it.
const std::string& WorkDir() {
  static const std::string* dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kovran-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* made = new std::string(pattern);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(WorkDir(), ignored);
    });
    return made;
  }();
  return *dir;
}

void WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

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
