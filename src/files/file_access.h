// How the file objects reach the file system: the access probe, which tests can
// replace, and opening by name.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kovran {

enum class FileAccess { Read, Write, ReadWrite };

/// How an output reaches a regular file: Direct writes the file as it goes; OnCommit
/// writes beside it (FileReplacement) and makes that the file's content only at the
/// output's Commit, so an output abandoned or failed leaves the old file as it was.
/// Devices, FIFOs and character special files are written directly either way.
enum class OutputWrite { Direct, OnCommit };

/// 0 when `name` is a file that allows `access`; EACCES when it exists but does not (a
/// directory, missing permission, a read-only file system), as a DOS open answered
/// "access denied"; otherwise the errno value that says why it cannot be examined
/// (ENOENT, ENOTDIR, ...). Permissions are those of the process, and for writing a
/// file without the owner write bit is refused also to root (IsWriteProtected).
int ProbeFile(const std::string& name, FileAccess access);

/// Opens `name` with the open(2) `flags` (close-on-exec added, mode 0666 when
/// creating): the descriptor, or -errno. A name holding a NUL byte is refused with
/// -EINVAL, since the system call would see another, shorter name.
int OpenFile(const std::string& name, int flags);

/// dup(2) of `fd` with close-on-exec: the new descriptor, or -errno.
int DuplicateFd(int fd);

/// The byte at which the data of a text or Gerber file end, whatever follows it.
inline constexpr char kCtrlZ = 26;

/// pread(2) of up to Size bytes at Offset, repeated when a signal interrupts it: the
/// count read, 0 at the end of the file, -1 on an error (errno set).
ssize_t ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset);

/// While alive, ProbeFile answers through `probe`: a test's file that refuses access
/// even to root. Not nested, not thread-safe.
class ScopedProbeOverride {
 public:
  using Probe = std::function<int(const std::string& name, FileAccess access)>;
  explicit ScopedProbeOverride(Probe probe);
  ~ScopedProbeOverride();
  ScopedProbeOverride(const ScopedProbeOverride&) = delete;
  ScopedProbeOverride& operator=(const ScopedProbeOverride&) = delete;

 private:
  Probe previous_;
};

}  // namespace kovran
