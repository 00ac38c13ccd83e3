/*
 * Lets the user pick a directory by typing its name or walking a tree, and makes it the process's
 * current one on OK. Show() fills both views from one path; the tree keeps a path for each line
 * and broadcasts focus changes, which the dialog answers by copying the focused path into the
 * input line. Browsing changes only what is shown: the chdir() happens in Valid(), when it is
 * asked about cmOK.
 */
#include "platform/tui/change_dir_dialog.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/short_string.h"
#include "platform/os/dos_files.h"
#include "platform/tui/button.h"
#include "platform/tui/commands.h"
#include "platform/tui/history.h"
#include "platform/tui/input_line.h"
#include "platform/tui/message_box.h"
#include "platform/tui/static_text.h"
#include "platform/tui/text.h"

namespace kovran::tui {

namespace {

constexpr const char* kDrives = "Laufwerke";

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir;
}

// Falls back to "/" when the working directory cannot be read, for example because it was removed.
std::string CurrentDirectory() {
  std::error_code error;
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  return WithSlash(error ? std::string(1, '/') : cwd.string());
}

}  // namespace

DirListBox::DirListBox(const Rect& bounds, ScrollBar* scrollBar) : ListBox(bounds, 1, scrollBar) {}

void DirListBox::NewDirectory(const std::string& directory) {
  std::vector<std::string> lines{kDrives};
  paths_.assign(1, std::string());
  if (directory.empty()) {
    lines.push_back("└──/");
    paths_.push_back("/");
    NewList(std::move(lines));
    return;
  }
  const std::string dir = WithSlash(FExpand(directory));
  std::vector<std::string> parts;  // the path's directories after "/"
  // The closing slash means find() hits each time: "/usr/lib/" gives "usr" (1 to 4) and "lib" (5
  // to 8), then start is 9, the size, and the loop ends. "/" alone gives no parts.
  for (std::size_t start = 1; start < dir.size();) {
    const std::size_t end = dir.find('/', start);
    parts.push_back(dir.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::string> subdirs;
  for (const DirEntry& entry : FindFiles(dir + "*", faDirectory))
    if (entry.Attr & faDirectory) subdirs.push_back(entry.Name);
  // Names that differ only in case are equal once folded; the raw strings then decide, so "Abc"
  // comes before "abc".
  std::sort(subdirs.begin(), subdirs.end(), [](const std::string& a, const std::string& b) {
    const std::u32string fa = FoldCase(Decode(a));
    const std::u32string fb = FoldCase(Decode(b));
    return fa != fb ? fa < fb : a < b;
  });

  // "/" and each directory of the path one step further in; the last opens onto the
  // subdirectories.
  std::string path = "/";
  const std::size_t depth = parts.size() + 1;
  for (std::size_t i = 0; i < depth; ++i) {
    if (i > 0) path += parts[i - 1] + "/";
    const bool opens = i + 1 < depth || !subdirs.empty();
    lines.push_back(std::string(2 * i, ' ') + (opens ? "└─┬" : "└──") +
                    (i == 0 ? std::string("/") : parts[i - 1]));
    paths_.push_back(path);
  }
  for (std::size_t i = 0; i < subdirs.size(); ++i) {
    const bool last = i + 1 == subdirs.size();
    lines.push_back(std::string(2 * depth, ' ') + (last ? "└──" : "├──") + subdirs[i]);
    paths_.push_back(path + subdirs[i] + "/");
  }
  NewList(std::move(lines));
  FocusItem(static_cast<int>(depth));
}

// The result must stay a copy: Show() hands it to NewDirectory(), which overwrites paths_ while
// still reading its argument.
std::string DirListBox::DirectoryOf(int item) const {
  if (item < 0 || item >= static_cast<int>(paths_.size())) return {};
  return paths_[static_cast<std::size_t>(item)];
}

void DirListBox::FocusItem(int item) {
  ListBox::FocusItem(item);
  Message(Owner(), evBroadcast, cmFileFocused, this);
}

ChangeDirDialog::ChangeDirDialog(unsigned options, std::uint16_t historyId)
    : Dialog(Rect(0, 0, 48, 19), "Wechsle Verzeichnis"), start_(CurrentDirectory()) {
  AddOptions(ofCentered);
  input_ = Insert(std::make_unique<InputLine>(Rect(3, 3, 42, 4), static_cast<int>(kMaxFileName)));
  Insert(std::make_unique<Label>(Rect(2, 2, 30, 3), "Verzeichnis ~N~ame", input_));
  Insert(std::make_unique<HistoryButton>(Rect(42, 3, 45, 4), input_, historyId));
  auto* bar = Insert(std::make_unique<ScrollBar>(Rect(32, 6, 33, 16)));
  tree_ = Insert(std::make_unique<DirListBox>(Rect(3, 6, 32, 16), bar));
  Insert(std::make_unique<Label>(Rect(2, 5, 30, 6), "Verzeichnis ~B~aum", tree_));
  Insert(std::make_unique<Button>(Rect(35, 6, 45, 8), "O~K~", cmOK, bfDefault));
  Insert(std::make_unique<Button>(Rect(35, 9, 45, 11), "~W~echseln", cmDirChange, bfNormal));
  Insert(std::make_unique<Button>(Rect(35, 12, 45, 14), "~Z~urück", cmDirRevert, bfNormal));
  if (options & cdHelpButton)
    Insert(std::make_unique<Button>(Rect(35, 15, 45, 17), "Hilfe", cmHelp, bfNormal));
  Show(start_);
  input_->Focus();
}

void ChangeDirDialog::Show(const std::string& directory) {
  tree_->NewDirectory(directory);
  // Set after the tree, because NewDirectory() can broadcast a focus change that writes the input
  // line as well; this text is the one that stays.
  input_->SetText(directory);
  input_->SelectAll(true);
}

void ChangeDirDialog::HandleEvent(Event& event) {
  Dialog::HandleEvent(event);
  if (event.what == evCommand && (event.command == cmDirChange || event.command == cmDirRevert)) {
    const bool revert = event.command == cmDirRevert;
    ClearEvent(event);
    Show(revert ? start_ : tree_->DirectoryOf(tree_->FocusedItem()));
    tree_->Focus();
  } else if (event.what == evBroadcast && event.command == cmListItemSelected && event.info == tree_) {
    ClearEvent(event);
    Show(tree_->DirectoryOf(tree_->FocusedItem()));
  } else if (event.what == evBroadcast && event.command == cmFileFocused && event.info == tree_ &&
             !input_->Selected()) {
    // Skipped while the input line is the selected view, so a focus change in the tree does not
    // replace what is being typed.
    input_->SetText(tree_->DirectoryOf(tree_->FocusedItem()));
  }
}

bool ChangeDirDialog::Valid(std::uint16_t command) {
  if (command != cmOK || !Dialog::Valid(command)) return Dialog::Valid(command);
  const std::string text = input_->Text();
  std::error_code error;
  const std::string dir = text.empty() ? std::string() : FExpand(text);
  // The order matters: chdir() is tried only on an existing directory, and it changes the whole
  // process, so it comes last. With `error` passed, is_directory() answers false on a failure
  // instead of throwing.
  if (dir.empty() || !std::filesystem::is_directory(dir, error) || ::chdir(dir.c_str()) != 0) {
    MessageBox("Ungültiges Verzeichnis.", BoxKind::Error, mbOK);
    input_->Focus();
    input_->SelectAll(true);
    return false;
  }
  return true;
}

}  // namespace kovran::tui
