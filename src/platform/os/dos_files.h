// DOS-style file services on Linux: directory search with attributes and wildcards,
// name splitting and expansion, the program's own directory.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace kovran {

// Attribute bits of a directory entry.
enum FileAttr : std::uint8_t {
  faReadOnly = 0x01,
  faHidden = 0x02,  // names that begin with a dot
  faSysFile = 0x04,
  faDirectory = 0x10,
  faArchive = 0x20,
  faAnyFile = 0x3F,
};

struct DirEntry {
  std::string Name;  // without directory
  std::uint8_t Attr = 0;
  std::int64_t Size = 0;
  std::time_t Time = 0;  // modification time
};

/// Entries of the directory of `mask` whose names match its last part ("*" and "?",
/// case-insensitive) and whose attributes are allowed by `attr`, in directory order:
/// hidden entries only with faHidden, directories only with faDirectory; normal files
/// always. A directory that does not exist gives no entries.
std::vector<DirEntry> FindFiles(std::string_view mask, std::uint8_t attr);

/// True when `mask` matches at least one normal file (no directory, not hidden).
bool FileExists(std::string_view name);

/// True when `name` ("*", "?", case-insensitive) matches `pattern`.
bool WildcardMatch(std::string_view pattern, std::string_view name);

struct SplitName {
  std::string Dir;   // with its trailing "/", or empty
  std::string Name;  // without extension
  std::string Ext;   // with its dot, or empty
};
SplitName FSplit(std::string_view path);

/// The absolute, normalised form of `path` ("." and ".." resolved, relative to the
/// current directory).
std::string FExpand(std::string_view path);

/// Records the program's own path (argv[0], or /proc/self/exe when it gives none).
void SetProgramPath(std::string_view argv0);
/// The program's directory, with its trailing "/".
std::string ProgramDir();
/// `name` unchanged when it has a directory part, else the program's directory + name.
std::string ProgramDirFile(std::string_view name);

}  // namespace kovran
