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
  faReadOnly = 0x01,  // the owner may not write it
  faHidden = 0x02,    // names that begin with a dot
  faSysFile = 0x04,   // neither a regular file nor a directory (device, FIFO, socket)
  faDirectory = 0x10,
  faArchive = 0x20,  // every regular file
  faAnyFile = 0x3F,
};

struct DirEntry {
  std::string Name;  // without directory
  std::uint8_t Attr = 0;
  std::int64_t Size = 0;
  std::time_t Time = 0;  // modification time
};

/// Entries of the directory of `mask` whose names match its last part ("*" and "?",
/// case-insensitive, see WildcardMatch) and whose attributes are allowed by `attr`, in
/// directory order: hidden entries only with faHidden, system entries only with
/// faSysFile, directories only with faDirectory; normal files always. "." and ".." are
/// never listed. A directory that does not exist, or a mask ending in "/", gives no
/// entries. Symbolic links count as what they point to; dangling ones are left out.
std::vector<DirEntry> FindFiles(std::string_view mask, std::uint8_t attr);

/// True when `name` names a normal file (no directory, not hidden, not a system entry)
/// that can be opened by exactly this name. A name whose last part holds "*" or "?"
/// is a search: true when FindFiles finds a normal file for it.
bool FileExists(std::string_view name);

/// True when `name` matches `pattern`: "*" stands for any run of characters, "?" for
/// exactly one character (a UTF-8 sequence counts as one); letters compare without
/// regard to case (ASCII and Latin-1, so "ä" matches "Ä"). As under DOS, a pattern
/// ending in ".*" also matches a name without any extension ("*.*" matches "README").
bool WildcardMatch(std::string_view pattern, std::string_view name);

struct SplitName {
  std::string Dir;   // with its trailing "/", or empty
  std::string Name;  // without extension
  std::string Ext;   // from the last "." of the last part on, with its dot, or empty
};
/// Dir + Name + Ext always gives back `path`. "." and ".." are names without extension.
SplitName FSplit(std::string_view path);

/// The absolute, normalised form of `path` ("." and ".." resolved lexically, repeated
/// "/" merged, relative to the current directory); a trailing "/" is kept. Wildcards
/// pass through unchanged. Symbolic links are not resolved.
std::string FExpand(std::string_view path);

/// Records the program's own path. The executable's directory comes from
/// /proc/self/exe; argv0 (expanded against the current directory at this call) serves
/// only when that is unavailable, and the current directory when neither gives one.
void SetProgramPath(std::string_view argv0);
/// Makes `dir` the program's directory (tests put the program's files in a temporary
/// directory this way); an empty `dir` returns to the executable's directory.
void SetProgramDir(std::string_view dir);
/// The program's directory, absolute, with its trailing "/".
std::string ProgramDir();
/// `name` unchanged when it has a directory part (a "/"), else OwnFilesDir() + name
/// (platform/os/program_files.h): the program's directory, or the user's configuration
/// directory when the program's cannot be written. Not cut to a length: a cut path would
/// name another file.
std::string ProgramDirFile(std::string_view name);

}  // namespace kovran
