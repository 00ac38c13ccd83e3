#include "shell/convert_command.h"

#include <string>
#include <vector>

#include "gerber/converter.h"
#include "platform/os/dos_files.h"
#include "settings/program_exit.h"
#include "settings/settings.h"
#include "ui/progress_window.h"
#include "ui/user_interface.h"
#include "writers/bld_converter.h"
#include "writers/dxf_converter.h"
#include "writers/ps_converter.h"

namespace kovran {

namespace {

constexpr std::string_view kChooseGerberTitle = "Wähle Gerber-Datei";
constexpr int kGerberHistoryList = 2;

}  // namespace

std::unique_ptr<TConverter> NewConverter(std::uint16_t kind, std::string_view title,
                                         std::string_view fileName, bool panelMode) {
  switch (kind) {
    case 1:
      return std::make_unique<TDxfConverter>(title, fileName);
    case 2:
      return std::make_unique<TBldConverter>(title, fileName);
    default:
      return std::make_unique<TPsConverter>(title, fileName, panelMode);
  }
}

void ConvertCommand(bool panelMode) {
  if (BatchMode) BatchConvert();
  // The chooser reports a name that does not exist ("Datei  (%s) nicht gefunden !").
  const std::string name = UI().ChooseInputFile(GerberMask, kChooseGerberTitle, kGerberHistoryList);
  if (name.empty()) return;
  std::unique_ptr<TConverter> converter = NewConverter(Settings.OutputKind, kConvertTitle, name, panelMode);
  converter->Convert();
  converter->Window().WaitForOk();
}

void BatchConvert() {
  const std::vector<DirEntry> found = FindFiles(BatchFileMask, 0);
  BatchFileMask = FSplit(BatchFileMask).Dir;
  for (const DirEntry& entry : found) {
    // A file gone since the search is reported by the converter and skipped.
    std::unique_ptr<TConverter> converter =
        NewConverter(Settings.OutputKind, kConvertTitle, BatchFileMask + entry.Name, false);
    converter->Convert();
  }
  throw ProgramExit{0};
}

}  // namespace kovran
