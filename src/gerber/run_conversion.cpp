// The conversion driver: the aperture table (D-code table file or converted TOOL file),
// the extent pass, the used D-code list, the merge and the save of the edited table.
#include <memory>
#include <string>
#include <string_view>

#include "apertures/aperture_table.h"
#include "apertures/tool_file.h"
#include "apertures/tool_table.h"
#include "files/file_messages.h"
#include "gerber/conversion_driver.h"
#include "gerber/converter.h"
#include "platform/os/dos_files.h"
#include "platform/os/replace_file.h"
#include "settings/program_exit.h"
#include "ui/user_interface.h"

namespace kovran {

namespace {

constexpr std::string_view kToolReadFailure = "Fehler beim Lesen der TOOL-Datei";
constexpr std::uint16_t kToolExitCode = 3;
constexpr std::string_view kToolDialogTitle = " Name der TOOL-Datei";
constexpr int kToolHistoryList = 5;
constexpr std::string_view kUsedListTitle = " Verwendete D-Codes ";

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

/// The TOOL file of a Gerber file: its directory and name with ToolExt. In batch mode a
/// /T name gives its extension (also an empty one), and without wildcards also its
/// directory and name, so one TOOL file serves every file of the run.
std::string ToolFileFor(std::string_view gerberName, const ConversionOptions& options) {
  const SplitName gerber = FSplit(gerberName);
  std::string toolName = gerber.Dir + gerber.Name;
  std::string ext = options.Settings.ToolExt.Str();
  if (options.Batch && !options.ToolFileName.empty()) {
    const SplitName tool = FSplit(options.ToolFileName);
    ext = tool.Ext;
    const std::string named = tool.Dir + tool.Name;
    if (!named.empty() && !HasWildcard(named)) toolName = named;
  }
  return toolName + ext;
}

/// The TOOL file that supplies the apertures, or "" for the own table: none with
/// ToolFormat 0, and none when the user cancels the choice.
std::string ToolNameFor(std::string_view gerberName, const ConversionOptions& options) {
  if (options.Settings.ToolFormat == 0) return {};
  std::string toolName = ToolFileFor(gerberName, options);
  if (options.Batch) return toolName;
  std::string wildcard = toolName;
  return UI().ChooseInputFile(wildcard, kToolDialogTitle, kToolHistoryList);
}

/// The table file that takes the edits of a conversion.
struct TableFile {
  std::string Name;
  bool Temporary = false;  // the temporary table of a TOOL file
  std::string Source;      // the file the apertures came from: the TOOL file or the table
};

/// Loads Table from ApertureFileName, or with a TOOL file from its conversion, and
/// returns the table file that takes the edits: the temporary table then. An
/// unreadable TOOL file ends a batch run (exit code 3); interactively the own table is
/// used. A missing or unreadable table is no error here: its D-codes become undefined.
TableFile LoadTable(std::string_view gerberName, const ConversionOptions& options, TApertureTable& table) {
  const std::string ownTable = ProgramDirFile(options.Settings.ApertureFileName.Str());
  const std::string toolName = ToolNameFor(gerberName, options);
  if (!toolName.empty()) {
    const std::string tempName = ProgramDirFile(kTempTableName);
    ConvertedToolTable converted(tempName);
    if (converted.Convert(toolName)) {
      table.LoadFromFile(converted.FileName());
      // A table that cannot be published still serves this conversion; a save of
      // edits then reports its write error.
      converted.Publish();
      return {tempName, true, toolName};
    }
    ErrorBox(FormatMessage(kToolReadError, toolName));
    if (options.Batch) EndBatchRun(kToolExitCode, kToolReadFailure);
  }
  table.LoadFromFile(ownTable);
  return {ownTable, false, ownTable};
}

/// Writes the table beside the table file and renames it over the file, so a failed
/// write leaves the old table whole. A failure is reported as the file's write error.
void SaveTable(const TApertureTable& table, const std::string& tableName) {
  if (ReplaceFile(tableName, [&table](const std::string& newFile) { return table.SaveToFile(newFile); }))
    return;
  file_messages::ShowFileError(file_messages::kWriteError, tableName);
}

}  // namespace

void ConversionDriver::RunConversion() {
  TConverter& c = conversion_;
  TConversionTables& tables = c.tables_;
  if (c.aborted_) return;
  if (c.ExtendedGerber()) {
    RunExtendedConversion();
    return;
  }
  tables.Apertures = std::make_unique<TApertureTable>();
  const TableFile table = LoadTable(c.FileName(), c.Options(), *tables.Apertures);
  const std::string& tableName = table.Name;
  tables.Source = table.Source;
  tables.UsedApertures = std::make_unique<TApertureTable>();
  ExtentPass();
  if (c.aborted_) return;
  if (c.Options().Batch && tables.AllDefined) return;

  const UsedListResult list = UI().EditUsedApertures(*tables.UsedApertures, kUsedListTitle);
  // Also after Abbruch: the edits reach the drawing pass; Abbruch only keeps the file.
  MergeApertures(*tables.UsedApertures, *tables.Apertures, c.aborted_);
  if (c.Options().Batch || c.aborted_ || list.Command != cmOK || !list.Modified) return;
  // The temporary table is only ever written as a plain file, never through a link.
  if (table.Temporary && !IsPlainFileOrMissing(tableName)) {
    file_messages::ShowFileError(file_messages::kWriteError, tableName);
    return;
  }
  if (FileExists(tableName) && !file_messages::ConfirmOverwrite(tableName)) return;
  SaveTable(*tables.Apertures, tableName);
}

// The file's apertures are the table of this conversion: no table file or TOOL file is
// read, and the used list's edits reach the drawing but no table file.
void ConversionDriver::RunExtendedConversion() {
  TConverter& c = conversion_;
  TConversionTables& tables = c.tables_;
  tables.Apertures = std::make_unique<TApertureTable>();
  tables.UsedApertures = std::make_unique<TApertureTable>();
  ExtentPass();
  if (c.aborted_ || c.Options().Batch) return;
  UI().EditFileApertures(*tables.UsedApertures, kUsedListTitle, tables.Fixed);
}

}  // namespace kovran
