// The parts of the file dialog: the directory listing with incremental search, and
// the pane that shows the focused entry's size and date.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/tui/input_line.h"
#include "platform/tui/list_viewer.h"

namespace kovran::tui {

struct FileEntry {
  std::string name;  // without directory; ".." for the parent
  bool directory = false;
  std::int64_t size = 0;
  std::time_t time = 0;  // modification time
};

/// " %-12s %-9d %2d. %3s, %4d  %2d:%02d" for a file, with "Verzeich." in the size
/// column for a directory; month names "Jan" … "Dez"; local time.
std::string FileInfoLine(const FileEntry& entry);

/// The files of a directory that match a wildcard, then its subdirectories, then "..";
/// names compared without regard to case. Hidden entries are not listed.
class FileList : public SortedListBox {
 public:
  FileList(const Rect& bounds, ScrollBar* scrollBar);

  /// Lists `directory` (absolute, ending in "/") for `wildcard`; at most `limit`
  /// entries: false when more were there and left out.
  bool ReadDirectory(const std::string& directory, const std::string& wildcard, std::size_t limit);
  const std::vector<FileEntry>& Entries() const { return entries_; }
  const FileEntry* FocusedEntry() const;

  /// Directories read "NAME/".
  std::string GetText(int item, int maxWidth) const override;
  std::string SearchKey(int item) const override;
  /// Tells the owner (cmFileFocused, the entry as info).
  void FocusItem(int item) override;
  /// Tells the owner (cmFileDoubleClicked).
  void SelectItem(int item) override;
  /// Taking the focus tells the owner the focused entry, so the line shows it.
  void SelectedChanged(bool selected) override;

 private:
  std::vector<FileEntry> entries_;
};

/// The input line of the file dialog: while the list has the focus it shows the
/// focused entry (a directory as "NAME/" followed by the wildcard).
class FileInputLine : public InputLine {
 public:
  FileInputLine(const Rect& bounds, int maxLength);
  void SetWildcard(std::string wildcard) { wildcard_ = std::move(wildcard); }
  void HandleEvent(Event& event) override;

 private:
  std::string wildcard_;
};

/// Two rows: the directory with the wildcard, and the focused entry's information line.
class FileInfoPane : public View {
 public:
  explicit FileInfoPane(const Rect& bounds);
  void SetPath(std::string path);
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;

 private:
  std::string path_;
  std::string info_;
};

}  // namespace kovran::tui
