// The file dialog: a name or wildcard line with its history, the file list with
// incremental search, the information pane and the buttons chosen by option bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tui/commands.h"
#include "platform/tui/window.h"

namespace kovran::tui {

struct FileEntry;
class FileInputLine;
class FileList;
class FileInfoPane;

// Buttons, in this order: "~Ö~ffne" (cmFileOpen), "O~K~" (cmOK), "~E~rsetze"
// (cmFileReplace), "~L~ösche" (cmFileClear), then always "Abbruch", and "Hilfe"
// (cmHelp). The first one is the default button.
enum FileDialogOption : unsigned {
  fdOKButton = 0x01,
  fdOpenButton = 0x02,
  fdReplaceButton = 0x04,
  fdClearButton = 0x08,
  fdHelpButton = 0x10,
};

/// More entries than this are not listed: "Zu viele Dateien.".
inline constexpr std::size_t kMaxFileEntries = 8000;

class FileDialog : public Dialog {
 public:
  /// Opens in the directory of `wildcard` (the current one when it names none),
  /// listing the files that match its last part.
  FileDialog(const std::string& wildcard, std::string title, std::string inputLabel, unsigned options,
             std::uint16_t historyId, std::size_t maxEntries = kMaxFileEntries);

  /// The full name chosen, once the dialog has ended with anything but cmCancel.
  const std::string& FileName() const { return fileName_; }
  /// The directory listed, absolute and ending in "/".
  const std::string& Directory() const { return directory_; }
  const std::string& Wildcard() const { return wildcard_; }
  /// The entries listed.
  const std::vector<FileEntry>& Entries() const;

  void HandleEvent(Event& event) override;
  /// A wildcard or a directory in the line lists that instead and keeps the dialog
  /// open; a name ends it when its directory exists and the name is valid.
  bool Valid(std::uint16_t command) override;

 private:
  void ReadDirectory();
  bool Accept(const std::string& text);

  FileInputLine* input_;
  FileList* list_;
  FileInfoPane* info_;
  std::uint16_t defaultCommand_ = cmOK;
  std::size_t maxEntries_;
  std::string directory_;
  std::string wildcard_;
  std::string fileName_;
};

}  // namespace kovran::tui
