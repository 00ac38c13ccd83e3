/*
 * Opens a file for reading only when it is a regular one, and reports a failure as a negative
 * errno value or a null stream.
 */
#include "platform/os/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kovran {

int OpenRegularFile(const std::string& name) {
  if (name.find('\0') != std::string::npos) return -EINVAL;
  int fd;
  do {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; it is cleared again
    // below.
    fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -errno;
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = ENODEV;
  } else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) error = errno;
  }
  if (error == 0) return fd;
  ::close(fd);
  return -error;
}

std::FILE* OpenRegularStream(const std::string& name) {
  const int fd = OpenRegularFile(name);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "rb");
  // A failed fdopen leaves the descriptor with the caller.
  if (stream == nullptr) ::close(fd);
  return stream;
}

}  // namespace kovran
