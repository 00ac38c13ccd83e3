#include "shell/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/os/dos_files.h"
#include "settings/program_exit.h"
#include "settings/settings.h"

namespace kovran {
namespace {

constexpr std::string_view kConfigMissing = "CONFIG-Datei nicht gefunden";

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  /// Closes now and reports whether the close succeeded (a late write error shows here).
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

/// Opens a file the way the configuration file is always opened: for reading and
/// writing. Only a regular file qualifies. A file without its owner's write
/// permission is write-protected and refused even where the open would succeed (the
/// superuser), as a read-only file always was.
UniqueFd OpenForUpdate(const std::string& path) {
  UniqueFd file(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat status {};
  if (!file || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) || (status.st_mode & S_IWUSR) == 0) {
    return UniqueFd(-1);
  }
  return file;
}

/// Bytes read into `buffer` before its end, the end of the file or an error.
std::size_t ReadFull(int fd, std::span<std::uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool WriteFull(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

/// Makes `bytes` the whole content of `path` without ever truncating the old file:
/// the bytes go into a new file in the same directory, which is renamed over the old
/// one only once it is complete and on disk. A symbolic link is followed, so the file
/// it names is replaced and the link stays. Returns false, with the old file as it
/// was, on any failure, and for an old file that is write-protected or not a regular
/// file.
bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path target = path;
  if (fs::is_symlink(target, error)) {
    target = fs::canonical(target, error);
    if (error) return false;
  }

  mode_t mode = 0;
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    if (!OpenForUpdate(target.string())) return false;
    mode = status.st_mode & 07777;
  } else if (errno == ENOENT) {
    mode = 0666 & ~CurrentUmask();
  } else {
    return false;
  }

  fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // A hidden name, so a file dialog never lists a half-written file.
  std::string temp = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  UniqueFd file(::mkstemp(temp.data()));
  if (!file) return false;
  bool written = WriteFull(file.Get(), bytes) && ::fchmod(file.Get(), mode) == 0 && ::fsync(file.Get()) == 0;
  written = file.Close() && written;
  if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

void LoadSettings(Parameters params) {
  SettingsChanged = true;
  UniqueFd file = OpenForUpdate(ProgramDirFile(ConfigFileName));
  if (!file) {
    BatchFail(2, kConfigMissing);
  } else {
    // Only the first record counts; a shorter file leaves the defaults.
    TSettings::Record record{};
    if (ReadFull(file.Get(), record) == record.size()) {
      Settings = TSettings::Decode(record);
      SettingsChanged = false;
      GerberMask = "*" + Settings.GerberExt.Str();
    }
    file.Close();  // a close error does not matter after reading
  }
  ParseSwitches(params);
}

void SaveSettings() {
  if (BatchMode || !SettingsChanged) return;
  ReplaceFile(ProgramDirFile(ConfigFileName), Settings.Encode());  // failures are silent by design
}

}  // namespace kovran
