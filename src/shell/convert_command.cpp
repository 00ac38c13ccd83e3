/*
 * Builds the writer for an output kind and runs it on one Gerber file the user picks or, in batch
 * mode, on the files the command-line arguments match. Both paths make the converter, call Convert
 * and then KeepSettings with the global Settings; the interactive one then waits for OK, while the
 * batch one collects Aborted and leaves by exception. ConvertCommand is where the two part, and it
 * relies on BatchConvert not returning.
 */
#include "shell/convert_command.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gerber/converter.h"
#include "panel/panel_model.h"
#include "pictures/picture_converter.h"
#include "platform/os/dos_files.h"
#include "settings/program_exit.h"
#include "settings/settings.h"
#include "ui/progress_window.h"
#include "ui/user_interface.h"
#include "writers/bld_converter.h"
#include "writers/dxf_converter.h"
#include "writers/gbr_converter.h"
#include "writers/ps_converter.h"

namespace kovran {

namespace {

constexpr std::string_view kChooseGerberTitle = "Wähle Gerber-Datei";
constexpr int kGerberHistoryList = 2;
constexpr std::uint16_t kConversionAbortedCode = 4;
constexpr std::string_view kConversionAborted = "Konversion abgebrochen";

namespace fs = std::filesystem;

}  // namespace

std::unique_ptr<TConverter> NewConverter(std::uint16_t kind, std::string_view title,
                                         std::string_view fileName, bool panelMode) {
  switch (kind) {
    case 1:
      return std::make_unique<TDxfConverter>(title, fileName);
    case 2:
      return std::make_unique<TBldConverter>(title, fileName);
    default:
      // Only the chosen side of the conditional is evaluated, so NextPieceNumber is called just
      // for a panel piece and a page output leaves the numbering alone.
      return std::make_unique<TPsConverter>(
          title, fileName, panelMode ? PsOutput::Piece(NextPieceNumber()) : PsOutput::Page());
  }
}

std::unique_ptr<TConverter> NewConverterFor(ExtraOutput output, std::string_view title,
                                            std::string_view fileName) {
  switch (output) {
    case ExtraOutput::ExtendedGerber:
      return std::make_unique<TGbrConverter>(title, fileName);
    case ExtraOutput::Png:
      return std::make_unique<TPictureConverter>(title, fileName, PictureFormat::Png);
    case ExtraOutput::Svg:
      return std::make_unique<TPictureConverter>(title, fileName, PictureFormat::Svg);
    case ExtraOutput::Pdf:
      return std::make_unique<TPictureConverter>(title, fileName, PictureFormat::Pdf);
    case ExtraOutput::None:
      break;
  }
  // None leaves the switch and arrives here; panelMode is fixed to false, so this route makes a
  // page, not a panel piece.
  return NewConverter(Settings.OutputKind, title, fileName, false);
}

std::string ChooseGerberFile() {
  // The chooser reports a name that does not exist ("Datei  (%s) nicht gefunden !").
  return UI().ChooseInputFile(GerberMask, kChooseGerberTitle, kGerberHistoryList);
}

namespace {

/// The user picks a Gerber file, the writer Make gives converts it, the window waits.
template <typename Make>
void ConvertChosenFile(Make make) {
  const std::string name = ChooseGerberFile();
  // Returning before make runs means that a cancelled choice takes no panel piece number.
  if (name.empty()) return;
  std::unique_ptr<TConverter> converter = make(name);
  converter->Convert();
  // Comes before the wait, so a wait that ends by an exception does not skip it.
  converter->KeepSettings(Settings);
  converter->Window().WaitForOk();
}

}  // namespace

void ConvertCommand(bool panelMode) {
  if (BatchMode) BatchConvert();
  ConvertChosenFile([panelMode](const std::string& name) {
    return NewConverter(Settings.OutputKind, kConvertTitle, name, panelMode);
  });
}

void ConvertToCommand(ExtraOutput output) {
  ConvertChosenFile(
      [output](const std::string& name) { return NewConverterFor(output, kConvertTitle, name); });
}

std::vector<std::string> BatchFiles() {
  std::vector<std::string> files;
  // With /a as the current directory, x.ger and ./x.ger both become /a/x.ger, so the second adds
  // nothing. Links are not resolved, as the normalising works on the text alone.
  std::set<std::string> seen;  // lexically normal absolute paths
  for (const std::string& mask : BatchFileArguments) {
    // First the whole mask for the search, then cut to its directory part, which goes in front of
    // each entry name.
    BatchFileMask = mask;
    const std::vector<DirEntry> found = FindFiles(BatchFileMask, 0);
    BatchFileMask = FSplit(BatchFileMask).Dir;
    for (const DirEntry& entry : found) {
      std::string name = BatchFileMask + entry.Name;
      std::error_code error;
      fs::path absolute = fs::absolute(name, error);
      // If no absolute path can be formed, the name itself is the key, so the file still takes
      // part.
      std::string key = (error ? fs::path(name) : absolute).lexically_normal().string();
      if (seen.insert(std::move(key)).second) files.push_back(std::move(name));
    }
  }
  return files;
}

void BatchConvert() {
  bool anyAborted = false;
  for (const std::string& name : BatchFiles()) {
    // A file gone since the search is reported by the converter and skipped.
    std::unique_ptr<TConverter> converter = NewConverterFor(RunOutput, kConvertTitle, name);
    converter->Convert();
    converter->KeepSettings(Settings);
    anyAborted = anyAborted || converter->Aborted();
  }
  if (anyAborted) BatchFail(kConversionAbortedCode, kConversionAborted);
  throw ProgramExit{0};
}

}  // namespace kovran
