#include "shell/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/os/dos_files.h"
#include "platform/os/replace_file.h"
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
  if (!file || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      (status.st_mode & S_IWUSR) == 0) {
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
  const TSettings::Record record = Settings.Encode();
  // Failures are silent by design; the old file survives any of them.
  ReplaceFile(ProgramDirFile(ConfigFileName), [&record](const std::string& newFile) {
    UniqueFd file(::open(newFile.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    return file && WriteFull(file.Get(), record) && file.Close();
  });
}

}  // namespace kovran
