#include "platform/os/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace kovran {
namespace {

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

/// The permissions the new file gets, or false when the old file may not be replaced.
bool PermissionsFor(const std::filesystem::path& target, mode_t& mode) {
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode) || (status.st_mode & S_IWUSR) == 0) return false;
    mode = status.st_mode & 07777;
    return true;
  }
  mode = 0666 & ~CurrentUmask();
  return errno == ENOENT;
}

/// Gives the finished file its permissions and puts it on disk.
bool Settle(const std::string& file, mode_t mode) {
  int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  bool settled = ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  return ::close(fd) == 0 && settled;
}

}  // namespace

bool ReplaceFile(std::string_view path, const std::function<bool(const std::string& newFile)>& write) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path target{std::string(path)};
  if (fs::is_symlink(target, error)) {
    target = fs::canonical(target, error);
    if (error) return false;
  }
  mode_t mode = 0;
  if (!PermissionsFor(target, mode)) return false;

  fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // A hidden name, so a file dialog never lists a half-written file.
  std::string newFile = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(newFile.data());
  if (fd < 0) return false;
  ::close(fd);
  if (write(newFile) && Settle(newFile, mode) && ::rename(newFile.c_str(), target.c_str()) == 0) return true;
  ::unlink(newFile.c_str());
  return false;
}

}  // namespace kovran
