#include "platform/os/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

namespace kovran {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStagingTag = ".kovran-";
constexpr std::size_t kStagingRandom = 6;  // the XXXXXX of mkstemp
// Room for the dot, the tag and the random part in a 255-byte file name.
constexpr std::size_t kMaxStagedName = 200;
// A staging file this old whose writer holds no lock on it was left by a killed run.
constexpr std::time_t kStaleSeconds = 60;
constexpr int kMaxLinks = 40;  // as the system's own limit on a chain of links

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

int OpenRetrying(const char* name, int flags) {
  for (;;) {
    int fd = ::open(name, flags | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

fs::path DirectoryOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

/// "." + name + ".kovran-": the hidden staging files of one target begin so.
std::string StagingPrefix(const fs::path& target) {
  return "." + target.filename().string().substr(0, kMaxStagedName) + std::string(kStagingTag);
}

/// Removes the staging files of `prefix` in `dir` that no living writer holds (its lock
/// went with it) and that are old enough not to be a writer's file it has not locked yet.
void RemoveStaleStaging(const fs::path& dir, const std::string& prefix) {
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) return;
  const int dirFd = ::dirfd(stream);
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(stream)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kStagingRandom || !name.starts_with(prefix)) continue;
    int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_mtime + kStaleSeconds < now &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino &&
        named.st_dev == opened.st_dev) {
      ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(stream);
}

/// An empty file without a name (it is gone with the process), in `dir` when the process
/// may create files there, else in the temporary directory; -1 when neither works.
int UnnamedFile(const fs::path& dir) {
  std::vector<fs::path> places{dir};
  const char* tmp = std::getenv("TMPDIR");
  places.emplace_back(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
  for (const fs::path& place : places) {
    std::string name = (place / ".kovran-XXXXXX").string();
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) continue;
    ::unlink(name.c_str());
    return fd;
  }
  return -1;
}

/// Writes all of `size` bytes; false (errno set) on a failure.
bool WriteAllAt(int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    ssize_t put = ::pwrite(fd, data, size, offset);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    data += put;
    size -= static_cast<std::size_t>(put);
    offset += put;
  }
  return true;
}

}  // namespace

bool IsWriteProtected(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0 && errno != ENOENT;
}

FileReplacement::FileReplacement(std::string_view path, bool durable) : target_(path), durable_(durable) {
  Begin();
}

FileReplacement::~FileReplacement() {
  if (!done_ && !hiddenName_.empty()) ::unlink(hiddenName_.c_str());
  CloseFd(fd_);
  CloseFd(targetFd_);
}

void FileReplacement::Begin() {
  // A link is followed to the file it names, also to one not there yet, which the
  // rename then creates: the link stays a link.
  for (int depth = 0;; ++depth) {
    std::error_code error;
    if (!fs::is_symlink(target_, error)) break;  // a file that cannot be examined shows below
    const fs::path link(target_);
    const fs::path to = fs::read_symlink(link, error);
    if (error || depth == kMaxLinks) {
      error_ = error ? error.value() : ELOOP;
      return;
    }
    target_ = (to.is_absolute() ? to : DirectoryOf(link) / to).string();
  }
  if (::stat(target_.c_str(), &old_) != 0) {
    // A missing file is created by the rename; any other failure is the answer.
    if (errno != ENOENT) {
      error_ = errno;
    } else if (!BeginRename()) {
      error_ = errno;
    }
    return;
  }
  existed_ = true;
  if (S_ISDIR(old_.st_mode)) {
    error_ = EISDIR;
  } else if (IsWriteProtected(target_)) {
    error_ = EACCES;
  } else if (!S_ISREG(old_.st_mode)) {
    way_ = Way::Direct;
    fd_ = OpenRetrying(target_.c_str(), O_WRONLY | O_TRUNC);
    if (fd_ < 0) error_ = errno;
    stagingName_ = target_;
  } else if (old_.st_nlink > 1 || !BeginRename()) {
    if (!BeginInPlace()) error_ = errno;
  }
}

bool FileReplacement::BeginRename() {
  way_ = Way::Rename;
  const fs::path target(target_);
  const fs::path dir = DirectoryOf(target);
  const std::string prefix = StagingPrefix(target);
  RemoveStaleStaging(dir, prefix);
  std::string name = (dir / (prefix + "XXXXXX")).string();
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The lock tells a later run that this file is still being written.
  ::flock(fd, LOCK_EX);
  struct stat made {};
  bool kept = ::fstat(fd, &made) == 0;
  if (kept && existed_ && (made.st_uid != old_.st_uid || made.st_gid != old_.st_gid))
    kept = ::fchown(fd, old_.st_uid, old_.st_gid) == 0;
  if (!kept) {
    const int why = errno;
    ::unlink(name.c_str());
    ::close(fd);
    errno = why;
    return false;
  }
  fd_ = fd;
  hiddenName_ = name;
  stagingName_ = name;
  return true;
}

bool FileReplacement::BeginInPlace() {
  way_ = Way::InPlace;
  targetFd_ = OpenRetrying(target_.c_str(), O_WRONLY);
  if (targetFd_ < 0) return false;
  fd_ = UnnamedFile(DirectoryOf(fs::path(target_)));
  if (fd_ < 0) return false;
  stagingName_ = "/proc/self/fd/" + std::to_string(fd_);
  return true;
}

bool FileReplacement::Commit() {
  if (error_ != 0 || done_) {
    errno = error_ != 0 ? error_ : EINVAL;
    return false;
  }
  done_ = true;
  switch (way_) {
    case Way::Direct:
      return true;
    case Way::InPlace:
      return CommitInPlace();
    case Way::Rename:
      break;
  }
  const mode_t mode = existed_ ? (old_.st_mode & 07777) : (0666 & ~CurrentUmask());
  // The owner was given at Begin; fchmod after it, which would drop set-id bits.
  if (::fchmod(fd_, mode) != 0 || (durable_ && ::fsync(fd_) != 0) ||
      ::rename(hiddenName_.c_str(), target_.c_str()) != 0) {
    const int why = errno;
    ::unlink(hiddenName_.c_str());
    errno = why;
    return false;
  }
  hiddenName_.clear();
  int dirFd = durable_ ? OpenRetrying(DirectoryOf(fs::path(target_)).c_str(), O_RDONLY | O_DIRECTORY) : -1;
  if (dirFd >= 0) {
    ::fsync(dirFd);  // the rename on disk too; a failure here changes nothing any more
    ::close(dirFd);
  }
  CloseFd(fd_);
  return true;
}

// Two runs saving the same file in place take turns through the lock.
bool FileReplacement::CommitInPlace() {
  struct stat staged {};
  if (::fstat(fd_, &staged) != 0) return false;
  ::flock(targetFd_, LOCK_EX);
  const off_t size = staged.st_size;
  // The room first, the size unchanged: a full disk fails here with the old bytes whole.
  if (size > 0 && ::fallocate(targetFd_, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP) {
    const int why = errno;
    if (::ftruncate(targetFd_, old_.st_size) != 0) {
      // Nothing more to undo: the reserved room past the old end stays unused.
    }
    errno = why;
    return false;
  }
  std::vector<char> buffer(std::size_t{1} << 16);
  for (off_t at = 0; at < size;) {
    ssize_t got = ::pread(fd_, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;
      return false;
    }
    if (!WriteAllAt(targetFd_, buffer.data(), static_cast<std::size_t>(got), at)) return false;
    at += got;
  }
  if (::ftruncate(targetFd_, size) != 0 || (durable_ && ::fsync(targetFd_) != 0)) return false;
  const int closed = ::close(targetFd_);
  targetFd_ = -1;
  return closed == 0;
}

bool ReplaceFile(std::string_view path, const std::function<bool(const std::string& newFile)>& write) {
  FileReplacement replacement(path);
  if (replacement.Error() != 0 || replacement.How() == FileReplacement::Way::Direct) return false;
  return write(replacement.StagingName()) && replacement.Commit();
}

}  // namespace kovran
