/*
 * Matches, finds, splits and expands file names in the DOS manner on top of POSIX calls, and works
 * out which directory the program lives in. FindFiles splits a mask with FSplit and filters the
 * directory's entries through WildcardMatch, which compares decoded, case-folded characters;
 * FileExists uses that search only for names with wildcards. The program's directory is held in
 * two function-local strings, an override and a cached result, and ProgramDir prefers the
 * override.
 */
#include "platform/os/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/os/program_files.h"

namespace kovran {
namespace {

// A character of a name for matching: a Unicode code point, or 0x110000 + byte for a
// byte that does not start a valid UTF-8 sequence, so that such names still match
// themselves.
using Unit = std::uint32_t;

// 0xD7 is the multiplication sign, which has no lower case although it lies among the capitals. Ä,
// 0xC4, becomes 0xE4; the units above 0x10FFFF for undecodable bytes pass unchanged.
Unit FoldCase(Unit c) {
  if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1 capitals: Ä Ö Ü ...
  return c;
}

std::vector<Unit> DecodeFolded(std::string_view text) {
  std::vector<Unit> units;
  units.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length; 0 marks a continuation byte or another
    // byte that cannot lead.
    std::size_t length = byte < 0x80           ? 1
                         : (byte >> 5) == 0x6  ? 2
                         : (byte >> 4) == 0xE  ? 3
                         : (byte >> 3) == 0x1E ? 4
                                               : 0;
    Unit code = length == 1   ? byte
                : length == 2 ? (byte & 0x1Fu)
                : length == 3 ? (byte & 0x0Fu)
                              : (byte & 0x07u);
    // The length is checked against the end first, so the loop never reads past a sequence cut
    // short. For Ä, bytes C3 84, the code is 3 << 6 | 4 = 0xC4.
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3Fu);
    }
    if (valid) {
      units.push_back(FoldCase(code));
      i += length;
    } else {
      units.push_back(0x110000u + byte);
      ++i;
    }
  }
  return units;
}

// The rest of a pattern that an exhausted name still matches: stars, or stars followed
// by ".*" (the DOS reading of "NAME.*" as "with or without an extension").
bool MatchesEmpty(const std::vector<Unit>& pattern, std::size_t from) {
  std::size_t i = from;
  while (i < pattern.size() && pattern[i] == '*') ++i;
  if (i == pattern.size()) return true;
  // A final dot alone is not enough: "NAME." does not match "NAME", while "NAME.*" does.
  if (pattern[i] != '.' || i + 1 == pattern.size()) return false;
  for (++i; i < pattern.size(); ++i) {
    if (pattern[i] != '*') return false;
  }
  return true;
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// The current directory without a trailing "/", or empty when it cannot be named
// (removed, or not reachable).
std::string CurrentDir() {
  std::string buffer(256, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

std::string DirOf(std::string_view path) { return FSplit(path).Dir; }

// The directory of the running executable, with its trailing "/", or empty.
std::string ExecutableDir() {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    // readlink cuts a long target silently, so a completely filled buffer may hold only part of it
    // and is tried again at twice the size.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  if (buffer.empty() || buffer.front() != '/') return {};
  return DirOf(buffer);
}

// argv0 as the shell found it: with a "/" relative to the current directory, without
// one on PATH. Empty when it names nothing.
std::string DirFromArgv0(std::string_view argv0) {
  if (argv0.empty()) return {};
  if (argv0.find('/') != std::string_view::npos) return DirOf(FExpand(argv0));
  const char* path = std::getenv("PATH");
  std::string_view entries = path != nullptr ? path : "";
  while (!entries.empty()) {
    std::size_t colon = entries.find(':');
    std::string_view entry = entries.substr(0, colon);
    entries = colon == std::string_view::npos ? std::string_view() : entries.substr(colon + 1);
    if (entry.empty()) continue;
    std::string candidate = std::string(entry) + "/" + std::string(argv0);
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return DirOf(FExpand(candidate));
    }
  }
  return {};
}

std::string& ProgramDirOverride() {
  static std::string dir;
  return dir;
}

std::string& ExecutableDirCache() {
  static std::string dir;
  return dir;
}

void ResolveProgramDir(std::string_view argv0) {
  std::string dir = ExecutableDir();
  // Each source is tried only when the one before gave nothing. The last cannot be empty, since
  // FExpand hands back "./" itself when the current directory has no name.
  if (dir.empty()) dir = DirFromArgv0(argv0);
  if (dir.empty()) dir = FExpand("./");
  ExecutableDirCache() = dir;
}

}  // namespace

// Fills a table from the pattern's end to its start, keeping two rows, so the work is bounded by
// pattern length times name length however many stars there are.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::vector<Unit> p = DecodeFolded(pattern);
  std::vector<Unit> n = DecodeFolded(name);
  // next[j]: p[i + 1 ..] matches n[j ..]; row[j]: p[i ..] matches n[j ..].
  std::vector<char> next(n.size() + 1, 0);
  std::vector<char> row(n.size() + 1, 0);
  next[n.size()] = 1;
  for (std::size_t i = p.size(); i-- > 0;) {
    // This column is the exhausted name. For "*.*" against "README" it becomes 1 at the dot, and
    // the leading star then carries that 1 down to row[0].
    row[n.size()] = MatchesEmpty(p, i) ? 1 : 0;
    for (std::size_t j = n.size(); j-- > 0;) {
      if (p[i] == '*') {
        // The star either matches nothing (next[j]) or takes n[j] and stays in play (row[j + 1]),
        // which is why j runs downwards.
        row[j] = next[j] || row[j + 1];
      } else {
        row[j] = (p[i] == '?' || p[i] == n[j]) && next[j + 1];
      }
    }
    std::swap(row, next);
  }
  return next[0] != 0;
}

std::vector<DirEntry> FindFiles(std::string_view mask, std::uint8_t attr) {
  std::vector<DirEntry> entries;
  SplitName split = FSplit(mask);
  std::string pattern = split.Name + split.Ext;
  if (pattern.empty()) return entries;
  std::string dir = split.Dir.empty() ? std::string(".") : split.Dir;
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return entries;
  // Only these three attributes can exclude; with attr 0 the mask is 0x16, and read-only or
  // archive entries still pass. A directory named ".cache" carries two of them, so it needs both
  // faHidden and faDirectory in attr.
  const std::uint8_t excluded = static_cast<std::uint8_t>((faHidden | faSysFile | faDirectory) & ~attr);
  while (const dirent* item = readdir(stream)) {
    std::string_view name = item->d_name;
    if (name == "." || name == ".." || !WildcardMatch(pattern, name)) continue;
    struct stat info {};
    if (fstatat(dirfd(stream), item->d_name, &info, 0) != 0) continue;  // dangling link, or gone
    std::uint8_t entryAttr = S_ISDIR(info.st_mode)   ? faDirectory
                             : S_ISREG(info.st_mode) ? faArchive
                                                     : faSysFile;
    if (name.front() == '.') entryAttr |= faHidden;
    if ((info.st_mode & S_IWUSR) == 0) entryAttr |= faReadOnly;
    if ((entryAttr & excluded) != 0) continue;
    entries.push_back(
        DirEntry{std::string(name), entryAttr, static_cast<std::int64_t>(info.st_size), info.st_mtime});
  }
  closedir(stream);
  return entries;
}

bool FileExists(std::string_view name) {
  SplitName split = FSplit(name);
  std::string last = split.Name + split.Ext;
  if (HasWildcard(last)) return !FindFiles(name, 0).empty();
  // Linux names are case-sensitive: a case-blind match here would promise a file that
  // opening this very name then fails to find.
  if (last.empty() || last.front() == '.') return false;
  struct stat info {};
  return stat(std::string(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The last dot splits, even at the front: "a/b.tar.gz" gives "a/", "b.tar" and ".gz", and
// ".profile" gives an empty Name with Ext ".profile". Callers that want the whole last part
// therefore join Name and Ext.
SplitName FSplit(std::string_view path) {
  SplitName split;
  std::size_t slash = path.rfind('/');
  std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  split.Dir = std::string(path.substr(0, nameStart));
  std::string_view last = path.substr(nameStart);
  std::size_t dot = last.rfind('.');
  if (last == "." || last == ".." || dot == std::string_view::npos) {
    split.Name = std::string(last);
  } else {
    split.Name = std::string(last.substr(0, dot));
    split.Ext = std::string(last.substr(dot));
  }
  return split;
}

std::string FExpand(std::string_view path) {
  std::string full;
  if (path.empty() || path.front() != '/') {
    std::string current = CurrentDir();
    if (current.empty()) return std::string(path);  // nothing to expand against
    full = current + "/";
  }
  full += path;
  std::vector<std::string_view> parts;
  // The parts are views into full, which must stay unchanged until the result is joined.
  std::string_view rest = full;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root ".." has nothing to remove and is dropped: "/../a" becomes "/a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result;
  for (std::string_view part : parts) {
    result += '/';
    result += part;
  }
  // The root is already its own trailing "/", so it must not get a second one.
  if (result.empty()) {
    result = "/";
  } else if (path.ends_with('/')) {
    result += '/';
  }
  return result;
}

void SetProgramPath(std::string_view argv0) { ResolveProgramDir(argv0); }

void SetProgramDir(std::string_view dir) {
  if (dir.empty()) {
    ProgramDirOverride().clear();
    return;
  }
  std::string expanded = FExpand(dir);
  // FExpand gives a non-empty string for a non-empty dir, so back() is valid here.
  if (expanded.back() != '/') expanded += '/';
  ProgramDirOverride() = expanded;
}

std::string ProgramDir() {
  if (!ProgramDirOverride().empty()) return ProgramDirOverride();
  // Without an earlier SetProgramPath the directory is resolved here on first use, with no argv0
  // to fall back on.
  if (ExecutableDirCache().empty()) ResolveProgramDir({});
  return ExecutableDirCache();
}

std::string ProgramDirFile(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return std::string(name);
  return OwnFilesDir() + std::string(name);
}

}  // namespace kovran
