// The change-directory dialog "Wechsle Verzeichnis": the directory's name with its
// history, the directory tree from "Laufwerke" down, and the buttons to change into
// a directory and back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tui/list_viewer.h"
#include "platform/tui/window.h"

namespace kovran::tui {

class InputLine;

enum ChangeDirOption : unsigned { cdNormal = 0x00, cdHelpButton = 0x02 };

/// The tree: "Laufwerke", the path of the directory shown from "/" down, then its
/// subdirectories (hidden ones left out). Each line knows its directory.
class DirListBox : public ListBox {
 public:
  DirListBox(const Rect& bounds, ScrollBar* scrollBar);

  /// Shows `directory` (absolute); an empty one shows the drives: "/" only.
  void NewDirectory(const std::string& directory);
  /// The directory of a line, ending in "/"; empty for "Laufwerke".
  std::string DirectoryOf(int item) const;
  void FocusItem(int item) override;

 private:
  std::vector<std::string> paths_;
};

class ChangeDirDialog : public Dialog {
 public:
  ChangeDirDialog(unsigned options, std::uint16_t historyId);

  void HandleEvent(Event& event) override;
  /// OK changes into the directory of the line: "Ungültiges Verzeichnis." when it
  /// does not exist or cannot be entered.
  bool Valid(std::uint16_t command) override;

 private:
  void Show(const std::string& directory);

  InputLine* input_;
  DirListBox* tree_;
  std::string start_;  // the current directory when the dialog opened
};

}  // namespace kovran::tui
