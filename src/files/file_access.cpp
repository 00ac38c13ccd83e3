/*
 * Examines, opens, duplicates and reads files by thin wrappers over the system calls, which turn
 * failures into errno values. ProbeFile asks the installed override first and the real file system
 * otherwise. Nothing is held between a probe and a later open, so the open can still fail and its
 * result must be tested.
 */
#include "files/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/os/replace_file.h"

namespace kovran {

namespace {

// Built on first use, so it is ready during static initialisation too; an empty function means no
// override.
ScopedProbeOverride::Probe& ProbeOverride() {
  static ScopedProbeOverride::Probe probe;
  return probe;
}

bool HasNul(const std::string& name) { return name.find('\0') != std::string::npos; }

int SystemProbe(const std::string& name, FileAccess access) {
  if (HasNul(name)) return EINVAL;
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EACCES;
  // access(2) grants root writing whatever the mode bits say, so the protection is tested
  // separately.
  if (access != FileAccess::Read && IsWriteProtected(name)) return EACCES;
  int mode = access == FileAccess::Read ? R_OK : access == FileAccess::Write ? W_OK : R_OK | W_OK;
  if (::access(name.c_str(), mode) == 0) return 0;
  int error = errno;
  // Both are folded into EACCES, so callers test a single value for a refusal.
  return error == EROFS || error == EPERM ? EACCES : error;
}

}  // namespace

int ProbeFile(const std::string& name, FileAccess access) {
  if (ProbeOverride()) return ProbeOverride()(name, access);
  return SystemProbe(name, access);
}

int OpenFile(const std::string& name, int flags) {
  if (HasNul(name)) return -EINVAL;
  for (;;) {
    int fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EINTR) return -errno;
  }
}

int DuplicateFd(int fd) {
  int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return copy >= 0 ? copy : -errno;
}

// The former probe is moved out here and put back by the destructor, so overrides must end in
// reverse order.
ScopedProbeOverride::ScopedProbeOverride(Probe probe) : previous_(std::move(ProbeOverride())) {
  ProbeOverride() = std::move(probe);
}

ScopedProbeOverride::~ScopedProbeOverride() { ProbeOverride() = std::move(previous_); }

ssize_t ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
  ssize_t got;
  do {
    got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  return got;
}

}  // namespace kovran
