#include "platform/os/device.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

namespace kovran {
namespace {

enum class DeviceKind { Printer, Console, Serial };

struct DeviceId {
  DeviceKind Kind;
  int Number;  // 1..9; a name without a number means 1
};

// The device a name denotes, by the DOS rule: upper-cased, one trailing ":" dropped
// from a five-character name, then one "1".."9" or ":" from a four-character one.
std::optional<DeviceId> ParseDevice(std::string_view name) {
  std::string upper(name.substr(0, 79));
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper.size() == 5 && upper[4] == ':') upper.pop_back();
  int number = 1;
  if (upper.size() == 4 && ((upper[3] >= '1' && upper[3] <= '9') || upper[3] == ':')) {
    if (upper[3] != ':') number = upper[3] - '0';
    upper.pop_back();
  }
  if (upper == "LPT") return DeviceId{DeviceKind::Printer, number};
  if (upper == "PRN") return DeviceId{DeviceKind::Printer, 1};
  if (upper == "CON") return DeviceId{DeviceKind::Console, number};
  if (upper == "COM") return DeviceId{DeviceKind::Serial, number};
  return std::nullopt;
}

// Writes all of `bytes`. A reader that has gone away gives EPIPE instead of killing the
// program: SIGPIPE is blocked for the write and a SIGPIPE it raised is taken back, so
// the signal's disposition stays as the rest of the program set it.
bool WriteAll(int fd, std::string_view bytes) {
  sigset_t pipeSet;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t oldMask;
  pthread_sigmask(SIG_BLOCK, &pipeSet, &oldMask);
  bool ok = true;
  bool broken = false;
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      broken = written < 0 && errno == EPIPE;
      ok = false;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (broken && !wasPending) {
    timespec noWait{};
    while (sigtimedwait(&pipeSet, nullptr, &noWait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
  return ok;
}

// A printer port: one `lp` job fed through a pipe on its standard input.
class SpoolerOutput final : public DeviceOutput {
 public:
  explicit SpoolerOutput(int port) { Start(port); }
  ~SpoolerOutput() override { Close(); }

  bool Write(std::string_view bytes) override {
    if (failed_ || closed_) return false;
    if (!WriteAll(fd_, bytes)) failed_ = true;
    return !failed_;
  }

  bool Close() override {
    if (closed_) return result_;
    closed_ = true;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (pid_ > 0) {
      int status = 0;
      pid_t waited;
      do {
        waited = waitpid(pid_, &status, 0);
      } while (waited < 0 && errno == EINTR);
      if (waited != pid_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed_ = true;
      pid_ = -1;
    }
    result_ = !failed_;
    return result_;
  }

 private:
  void Start(int port) {
    std::vector<std::string> args{"lp"};
    std::string variable = "KOVRAN_LPT" + std::to_string(port);
    const char* destination = std::getenv(variable.c_str());
    if (destination != nullptr && *destination != '\0') {
      args.emplace_back("-d");
      args.emplace_back(destination);
    }
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      failed_ = true;
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // The spooler's messages ("request id is ...") would land on the text screen.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGCHLD}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t noMask;
    sigemptyset(&noMask);
    posix_spawnattr_setsigmask(&attributes, &noMask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    int result = posix_spawnp(&pid, "lp", &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (result != 0) {
      close(fds[1]);
      failed_ = true;
      return;
    }
    pid_ = pid;
    fd_ = fds[1];
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  bool failed_ = false;
  bool closed_ = false;
  bool result_ = false;
};

// The terminal or a serial port: plain writes to a descriptor.
class PortOutput final : public DeviceOutput {
 public:
  PortOutput(int fd, bool ownsFd) : fd_(fd), ownsFd_(ownsFd), failed_(fd < 0) {}
  ~PortOutput() override { Close(); }

  bool Write(std::string_view bytes) override {
    if (failed_ || closed_) return false;
    if (!WriteAll(fd_, bytes)) failed_ = true;
    return !failed_;
  }

  bool Close() override {
    if (closed_) return result_;
    closed_ = true;
    if (ownsFd_ && fd_ >= 0 && close(fd_) != 0 && errno != EINTR) failed_ = true;
    fd_ = -1;
    result_ = !failed_;
    return result_;
  }

 private:
  int fd_;
  bool ownsFd_;
  bool failed_;
  bool closed_ = false;
  bool result_ = false;
};

std::unique_ptr<DeviceOutput> OpenConsole() {
  int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) return std::make_unique<PortOutput>(fd, true);
  std::fflush(stdout);  // what the program printed before comes first
  return std::make_unique<PortOutput>(STDOUT_FILENO, false);
}

std::unique_ptr<DeviceOutput> OpenSerial(int port) {
  std::string path = "/dev/ttyS" + std::to_string(port - 1);
  // Without O_NONBLOCK the open would wait for the modem's carrier.
  int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
      close(fd);
      fd = -1;
    }
  }
  return std::make_unique<PortOutput>(fd, true);
}

}  // namespace

bool IsDevice(std::string_view name) { return ParseDevice(name).has_value(); }

std::unique_ptr<DeviceOutput> DeviceOutput::Open(std::string_view name) {
  std::optional<DeviceId> device = ParseDevice(name);
  if (!device) return nullptr;
  switch (device->Kind) {
    case DeviceKind::Printer:
      return std::make_unique<SpoolerOutput>(device->Number);
    case DeviceKind::Console:
      return OpenConsole();
    case DeviceKind::Serial:
      return OpenSerial(device->Number);
  }
  return nullptr;
}

}  // namespace kovran
