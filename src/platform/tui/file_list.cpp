/*
 * Reads a directory into a sorted list and keeps the input line and the information pane in step
 * with the focused entry. The three views do not know each other: FileList sends broadcasts to its
 * owner, whose routing brings them to the other two. The info pointer of such a broadcast points
 * into entries_ and holds only until the next listing, so the receivers copy what they need while
 * handling the event.
 */
#include "platform/tui/file_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "platform/os/dos_files.h"
#include "platform/tui/commands.h"
#include "platform/tui/group.h"
#include "platform/tui/text.h"

namespace kovran::tui {

namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                     "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

/// `text` left-aligned in a field of `width` characters (never cut, as printf does).
std::string PadRight(std::string text, int width) {
  const int missing = width - TextWidth(text);
  // "readme.txt" in a field of 12 gets two spaces; a name of 15 characters stays whole and pushes
  // the later columns to the right.
  if (missing > 0) text.append(static_cast<std::size_t>(missing), ' ');
  return text;
}

/// Files first, then directories, ".." last; within each, names without regard to case.
bool Before(const FileEntry& a, const FileEntry& b) {
  const bool aUp = a.name == "..";
  const bool bUp = b.name == "..";
  // When just one of the two is "..", a comes first exactly if b is that one.
  if (aUp != bUp) return bUp;
  if (a.directory != b.directory) return !a.directory;
  const std::u32string fa = FoldCase(Decode(a.name));
  const std::u32string fb = FoldCase(Decode(b.name));
  if (fa != fb) return fa < fb;
  // Names that differ only in case, such as "README" and "readme", still need a fixed order, so
  // the exact spelling decides.
  return a.name < b.name;
}

}  // namespace

std::string FileInfoLine(const FileEntry& entry) {
  std::tm local{};
  const std::time_t t = entry.time;
  // A time that cannot be converted leaves all fields zero and prints as day 0, Jan, 1900, 0:00.
  // The clamp below keeps the month index inside the table.
  if (localtime_r(&t, &local) == nullptr) local = std::tm{};
  const char* month = kMonths[std::clamp(local.tm_mon, 0, 11)];
  std::string line = " " + PadRight(entry.name, 12) + " ";
  line += PadRight(entry.directory ? std::string("Verzeich.") : std::to_string(entry.size), 9);
  char date[64];
  std::snprintf(date, sizeof date, " %2d. ", local.tm_mday);
  line += date;
  line += month;
  std::snprintf(date, sizeof date, ", %4d  %2d:%02d", local.tm_year + 1900, local.tm_hour, local.tm_min);
  line += date;
  return line;
}

FileList::FileList(const Rect& bounds, ScrollBar* scrollBar) : SortedListBox(bounds, 2, scrollBar) {}

bool FileList::ReadDirectory(const std::string& directory, const std::string& wildcard, std::size_t limit) {
  std::vector<FileEntry> entries;
  for (const DirEntry& found : FindFiles(directory + wildcard, 0))
    entries.push_back({found.Name, false, found.Size, found.Time});
  // Directories are searched with "*" so that a wildcard like "*.txt" does not hide the way into
  // them. The attribute test drops ordinary files, which the first search has dealt with.
  for (const DirEntry& found : FindFiles(directory + "*", faDirectory))
    if (found.Attr & faDirectory) entries.push_back({found.Name, true, 0, found.Time});
  // The root has no parent to go to. Elsewhere ".." is listed even if its time cannot be read,
  // with time 0.
  if (directory != "/") {
    struct stat parent {};
    const std::time_t time = ::stat((directory + "..").c_str(), &parent) == 0 ? parent.st_mtime : 0;
    entries.push_back({"..", true, 0, time});
  }
  std::sort(entries.begin(), entries.end(), Before);
  const bool complete = entries.size() <= limit;
  // Cutting after the sort drops the end of the order: with a limit of 3, files a and b and
  // directories x and y leave a, b and x.
  if (!complete) entries.resize(limit);
  // The entries must be in place before FocusItem, which broadcasts a pointer to the first of
  // them.
  entries_ = std::move(entries);
  SetRange(static_cast<int>(entries_.size()));
  FocusItem(0);
  return complete;
}

const FileEntry* FileList::FocusedEntry() const {
  // The focused index can lie outside the entries, as in an empty list; the broadcasts then carry
  // a null pointer.
  if (FocusedItem() < 0 || FocusedItem() >= static_cast<int>(entries_.size())) return nullptr;
  return &entries_[static_cast<std::size_t>(FocusedItem())];
}

std::string FileList::GetText(int item, int maxWidth) const {
  if (item < 0 || item >= static_cast<int>(entries_.size())) return {};
  const FileEntry& entry = entries_[static_cast<std::size_t>(item)];
  const std::string text = entry.directory ? entry.name + "/" : entry.name;
  // The cut is made on decoded characters, so it cannot split a multi-byte one. A negative width
  // gives an empty text.
  return Encode(std::u32string_view(Decode(text)).substr(0, static_cast<std::size_t>(std::max(0, maxWidth))));
}

std::string FileList::SearchKey(int item) const {
  if (item < 0 || item >= static_cast<int>(entries_.size())) return {};
  // The key is the bare name, without the slash that GetText adds to directories.
  return entries_[static_cast<std::size_t>(item)].name;
}

void FileList::FocusItem(int item) {
  SortedListBox::FocusItem(item);
  // The base class moves the focus first, so that FocusedEntry already gives the new item. The
  // cast is needed because Event::info is a plain void pointer; the receivers here only read the
  // entry.
  Message(Owner(), evBroadcast, cmFileFocused, const_cast<FileEntry*>(FocusedEntry()));
}

void FileList::SelectItem(int) {
  Message(Owner(), evBroadcast, cmFileDoubleClicked, const_cast<FileEntry*>(FocusedEntry()));
}

void FileList::SelectedChanged(bool selected) {
  SortedListBox::SelectedChanged(selected);
  if (selected) Message(Owner(), evBroadcast, cmFileFocused, const_cast<FileEntry*>(FocusedEntry()));
}

FileInputLine::FileInputLine(const Rect& bounds, int maxLength) : InputLine(bounds, maxLength) {
  // Group::Deliver drops events outside a view's mask, so broadcasts have to be asked for.
  SetEventMask(static_cast<std::uint16_t>(EventMask() | evBroadcast));
}

void FileInputLine::HandleEvent(Event& event) {
  InputLine::HandleEvent(event);
  // While the line itself is selected, the user's typing is not overwritten. A null entry leaves
  // the text alone.
  if (event.what == evBroadcast && event.command == cmFileFocused && !Selected() && event.info != nullptr) {
    const auto* entry = static_cast<const FileEntry*>(event.info);
    SetText(entry->directory ? entry->name + "/" + wildcard_ : entry->name);
  }
}

FileInfoPane::FileInfoPane(const Rect& bounds) : View(bounds) { SetEventMask(evBroadcast); }

void FileInfoPane::SetPath(std::string path) {
  path_ = std::move(path);
  Invalidate();
}

void FileInfoPane::Draw(Canvas& canvas) {
  const Attr attr = Color(Role::InfoPane);
  canvas.Fill(Extent(), U' ', attr);
  // A long path keeps its end, where the wildcard is.
  std::u32string path = Decode(path_);
  const auto room = static_cast<std::size_t>(std::max(0, Size().x - 2));
  // In a pane 47 columns wide there is room for 45 characters, so a path of 50 loses its first 5.
  if (path.size() > room) path = path.substr(path.size() - room);
  canvas.Text(1, 0, std::u32string_view(path), attr);
  canvas.Text(0, 1, info_, attr, Size().x);
}

void FileInfoPane::HandleEvent(Event& event) {
  View::HandleEvent(event);
  if (event.what == evBroadcast && event.command == cmFileFocused) {
    // A null entry clears the row, so no details of an earlier listing stay behind.
    info_ = event.info != nullptr ? FileInfoLine(*static_cast<const FileEntry*>(event.info)) : std::string();
    Invalidate();
  }
}

}  // namespace kovran::tui
