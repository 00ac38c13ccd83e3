/*
 * Lets the user choose a file name by typing it, picking it from a list or narrowing the list with
 * a wildcard. The constructor splits the starting wildcard, builds the controls and lists the
 * directory. When a command is to end the dialog, Valid passes the typed line to Accept, which
 * either stores the full name or lists another directory and refuses, so the modal loop of
 * Group::Execute goes on. directory_ keeps its closing slash, because names and wildcards are
 * appended to it directly.
 */
#include "platform/tui/file_dialog.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/short_string.h"
#include "platform/os/dos_files.h"
#include "platform/tui/button.h"
#include "platform/tui/file_list.h"
#include "platform/tui/history.h"
#include "platform/tui/message_box.h"
#include "platform/tui/static_text.h"
#include "platform/tui/text.h"

namespace kovran::tui {

namespace {

bool HasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool IsDirectory(const std::string& path) {
  std::error_code error;
  // With the error_code overload a missing or unreadable path counts as no directory instead of
  // throwing.
  return std::filesystem::is_directory(path, error);
}

// The last part of a split name (built by appending: GCC 12 warns falsely about "+").
std::string NameOf(const SplitName& split) {
  std::string name = split.Name;
  name.append(split.Ext);
  return name;
}

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

/// A name that can stand in the system's file names: not empty, printable characters
/// only, and the full name within the length of a file name.
bool ValidFileName(const std::string& name, const std::string& full) {
  if (name.empty() || name == "." || name == "..") return false;
  // 0xFFFD is the Unicode replacement character, so a name holding it does not say which
  // characters were meant and is refused.
  for (char32_t ch : Decode(name))
    if (!IsPrintable(ch) || ch == 0xFFFD) return false;
  return TextWidth(full) <= static_cast<int>(kMaxFileName);
}

}  // namespace

FileDialog::FileDialog(const std::string& wildcard, std::string title, std::string inputLabel,
                       unsigned options, std::uint16_t historyId, std::size_t maxEntries)
    : Dialog(Rect(0, 0, 49, 20), std::move(title)), maxEntries_(maxEntries) {
  AddOptions(ofCentered);
  const SplitName split = FSplit(wildcard.empty() ? std::string("*") : wildcard);
  directory_ = WithSlash(FExpand(split.Dir.empty() ? std::string(".") : split.Dir));
  const std::string name = NameOf(split);
  // A start value that ends in a slash has no last part and lists everything. This also keeps
  // wildcard_ from being empty, which Accept relies on.
  wildcard_ = name.empty() ? std::string(1, '*') : name;

  input_ = Insert(std::make_unique<FileInputLine>(Rect(3, 3, 31, 4), static_cast<int>(kMaxFileName)));
  input_->SetWildcard(wildcard_);
  input_->SetText(wildcard_);
  Insert(std::make_unique<Label>(Rect(2, 2, 31, 3), std::move(inputLabel), input_));
  Insert(std::make_unique<HistoryButton>(Rect(31, 3, 34, 4), input_, historyId));
  // The scroll bar is made before the list, whose constructor takes the pointer to it.
  auto* bar = Insert(std::make_unique<ScrollBar>(Rect(3, 14, 34, 15)));
  list_ = Insert(std::make_unique<FileList>(Rect(3, 6, 34, 14), bar));
  Insert(std::make_unique<Label>(Rect(2, 5, 31, 6), "~D~ateien", list_));

  struct Choice {
    unsigned option;
    const char* title;
    std::uint16_t command;
  };
  // The order of the table, not the value of the bits, sets the order on screen. For fdOpenButton
  // and fdHelpButton, Öffne starts at row 3, Abbruch at row 5 and Hilfe at row 7.
  const Choice choices[] = {{fdOpenButton, "~Ö~ffne", cmFileOpen},
                            {fdOKButton, "O~K~", cmOK},
                            {fdReplaceButton, "~E~rsetze", cmFileReplace},
                            {fdClearButton, "~L~ösche", cmFileClear},
                            {~0u, "Abbruch", cmCancel},
                            {fdHelpButton, "Hilfe", cmHelp}};
  int y = 3;
  bool first = true;
  for (const Choice& choice : choices) {
    if (!(options & choice.option)) continue;
    Insert(std::make_unique<Button>(Rect(35, y, 46, y + 2), choice.title, choice.command,
                                    first ? bfDefault : bfNormal));
    // Remembered so that a double click in the list ends the dialog with the same command as the
    // default button.
    if (first) defaultCommand_ = choice.command;
    first = false;
    y += 2;
  }
  info_ = Insert(std::make_unique<FileInfoPane>(Rect(1, 16, 48, 18)));
  // The focus is set before the listing, since ReadDirectory broadcasts the first entry and an
  // input line that is not selected would replace the wildcard with its name. All three control
  // pointers must be set by then, too.
  input_->Focus();
  ReadDirectory();
}

const std::vector<FileEntry>& FileDialog::Entries() const { return list_->Entries(); }

void FileDialog::ReadDirectory() {
  info_->SetPath(directory_ + wildcard_);
  input_->SetWildcard(wildcard_);
  // On false the list is already filled with the first maxEntries_ entries, so the dialog stays
  // usable after the warning.
  if (!list_->ReadDirectory(directory_, wildcard_, maxEntries_))
    MessageBox("Zu viele Dateien.", BoxKind::Warning, mbOK);
}

void FileDialog::HandleEvent(Event& event) {
  Dialog::HandleEvent(event);
  if (event.what == evCommand &&
      (event.command == cmFileOpen || event.command == cmFileReplace || event.command == cmFileClear)) {
    const std::uint16_t command = event.command;
    ClearEvent(event);
    EndModal(command);
  } else if (event.what == evBroadcast && event.command == cmFileDoubleClicked) {
    ClearEvent(event);
    EndModal(defaultCommand_);
  }
}

bool FileDialog::Accept(const std::string& typed) {
  const std::string text = typed.empty() ? wildcard_ : typed;
  // Text without a leading slash is relative to the directory listed, not to the process's current
  // one. front() has a character to read because an empty line was replaced by wildcard_.
  const std::string full = FExpand(text.front() == '/' ? text : directory_ + text);
  const SplitName split = FSplit(full);
  const std::string name = NameOf(split);

  // The name of the focused entry is taken as it stands, even with "*" or "?" in it.
  const FileEntry* focused = list_->FocusedEntry();
  const bool listed = focused != nullptr && !focused->directory && focused->name == typed;

  if (!listed && (HasWildcard(name) || name.empty() || IsDirectory(full))) {
    const std::string dir = HasWildcard(name) ? split.Dir : WithSlash(full);
    if (!IsDirectory(dir)) {
      MessageBox("Ungültiges Laufwerk oder Verzeichnis.", BoxKind::Error, mbOK);
      return false;
    }
    // The members change only after the directory check, so a mistyped path leaves the present
    // listing as it was.
    directory_ = WithSlash(FExpand(dir));
    if (HasWildcard(name)) wildcard_ = name;
    ReadDirectory();
    input_->SetText(wildcard_);
    input_->Focus();
    input_->SelectAll(true);
    return false;
  }
  if (!IsDirectory(split.Dir.empty() ? std::string("/") : split.Dir)) {
    MessageBox("Ungültiges Laufwerk oder Verzeichnis.", BoxKind::Error, mbOK);
    return false;
  }
  if (!ValidFileName(name, full)) {
    MessageBox("Ungültiger Dateiname.", BoxKind::Error, mbOK);
    return false;
  }
  // Only the directory has to exist; the file itself is not looked for, so the name of a new file
  // is accepted.
  fileName_ = full;
  return true;
}

bool FileDialog::Valid(std::uint16_t command) {
  // These commands pass without reading the line, so fileName_ keeps its earlier value, which is
  // empty if no name was accepted before.
  if (command == cmValid || command == cmCancel || command == cmFileClear) return true;
  if (!Dialog::Valid(command)) return false;
  return Accept(input_->Text());
}

}  // namespace kovran::tui
