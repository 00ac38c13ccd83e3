#include "apertures/windows/aperture_file_commands.h"

#include <cstdint>
#include <string_view>

#include "apertures/tool_file.h"
#include "apertures/tool_io.h"
#include "apertures/windows/aperture_viewer.h"
#include "apertures/windows/target_name_dialog.h"
#include "files/file_messages.h"
#include "platform/os/device.h"
#include "platform/os/dos_files.h"
#include "platform/os/replace_file.h"
#include "settings/settings.h"
#include "ui/user_interface.h"

namespace kovran {

std::string ToolMask;
std::string WriteToolMask = "*.COD";
std::string ShowAperturesMask = "*.COD";

namespace {

constexpr std::uint16_t kTableHistoryList = 3;
constexpr std::uint16_t kToolHistoryList = 5;
constexpr std::string_view kTableExt = ".COD";
constexpr std::string_view kChooseToolTitle = "Name der Tool-Datei";
constexpr std::string_view kChooseTableTitle = "Name der Blenden-Datei";

/// The target may be written: it is new, or the user agreed to replace it.
bool MayWrite(const std::string& name) { return !FileExists(name) || file_messages::ConfirmOverwrite(name); }

/// Converts `toolName` beside `tableName` and renames the result over it only when the
/// conversion wrote apertures: a failure never costs the old table.
void ReadToolIntoTable(const std::string& toolName, const std::string& tableName) {
  // Converting a file into itself would destroy it: the converters refuse it.
  if (SameFile(toolName, tableName)) {
    ErrorBox(FormatMessage(kToolReadError, toolName));
    return;
  }
  bool ran = false;
  bool converted = false;
  const bool replaced = ReplaceFile(tableName, [&](const std::string& newFile) {
    ran = true;
    converted = ConvertToolFile(toolName, newFile);
    return converted;
  });
  if (replaced) return;
  if (ran && !converted)
    ErrorBox(FormatMessage(kToolReadError, toolName));
  else  // the table cannot be replaced: write-protected, no file, no room beside it
    file_messages::ShowFileError(file_messages::kWriteError, tableName);
}

/// Writes the TOOL file from the table; a file is replaced only once it is complete.
bool WriteToolFromTable(const std::string& tableName, const std::string& toolName) {
  if (IsDevice(toolName)) return WriteToolFile(tableName, toolName);
  if (SameFile(tableName, toolName)) return false;
  return ReplaceFile(toolName, [&](const std::string& newFile) { return WriteToolFile(tableName, newFile); });
}

}  // namespace

void ReadToolCommand() {
  if (ToolMask.empty()) ToolMask = "*" + Settings.ToolExt.Str();
  const std::string toolName = UI().ChooseInputFile(ToolMask, kChooseToolTitle, kToolHistoryList);
  if (toolName.empty()) return;
  // The table conversions load: the program's own, unless the name has a directory.
  const std::string proposed = ProgramDirFile(Settings.ApertureFileName.Str());
  const std::string tableName = AskTargetName(toolName, proposed, kTableHistoryList, kTableExt);
  if (tableName.empty() || !MayWrite(tableName)) return;
  ReadToolIntoTable(toolName, tableName);
}

void WriteToolCommand() {
  const std::string tableName = UI().ChooseInputFile(WriteToolMask, kChooseTableTitle, kTableHistoryList);
  if (tableName.empty()) return;
  const SplitName split = FSplit(tableName);
  const std::string toolExt = Settings.ToolExt.Str();
  const std::string toolName =
      AskTargetName(tableName, split.Dir + split.Name + toolExt, kToolHistoryList, toolExt);
  if (toolName.empty() || !MayWrite(toolName)) return;
  if (!WriteToolFromTable(tableName, toolName)) ErrorBox(FormatMessage(kToolWriteError, toolName));
}

void ShowAperturesCommand() {
  const std::string tableName = UI().ChooseInputFile(ShowAperturesMask, kChooseTableTitle, kTableHistoryList);
  if (!tableName.empty()) ShowApertureFile(tableName);
}

}  // namespace kovran
