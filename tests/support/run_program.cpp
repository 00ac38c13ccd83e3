/*
 * Runs a program to its end with given input, environment and directory, and collects its two
 * output streams, exit code or signal. Three pipes join it to the caller, and a single poll loop
 * feeds the input and drains both outputs together, so that neither side can block the other on a
 * full pipe. The loop ends when both outputs have closed or the time is up, and the program is
 * then waited for.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace kovran::test {
namespace {

// Owns both ends; -1 marks a closed one, so closing twice does nothing and the destructor also
// cleans up after an exception. A copy would close the same descriptors again.
struct Pipe {
  int Read = -1;
  int Write = -1;
  Pipe() {
    int fds[2];
    // Close-on-exec keeps the original ends out of the program, while the dup2 copies made for it
    // stay open. If it inherited the write end of its own input, it would never see that input
    // end.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    Read = fds[0];
    Write = fds[1];
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void CloseRead() {
    if (Read >= 0) ::close(Read);
    Read = -1;
  }
  void CloseWrite() {
    if (Write >= 0) ::close(Write);
    Write = -1;
  }
};

// The map keeps one entry per name, so a value in run.Env replaces the inherited one, and a name
// without a value removes it. Splitting at the first equals sign leaves later ones in the value.
std::vector<std::string> Environment(const SubprocessRun& run) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    std::size_t equals = text.find('=');
    if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : run.Env) {
    if (value) {
      merged[name] = *value;
    } else {
      merged.erase(name);
    }
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : merged) result.push_back(name + "=" + value);
  return result;
}

// The pointers lead into the given strings, which must stay alive and unchanged until the spawn.
// The closing null ends the list, as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

/// Moves what is ready on `fd` into `out`; false once the stream has ended.
bool Drain(int fd, std::string& out) {
  char buffer[4096];
  ssize_t n = ::read(fd, buffer, sizeof buffer);
  // An interrupted or not yet ready read is not the end; the next poll asks again.
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (n <= 0) return false;
  out.append(buffer, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

SubprocessResult RunSubprocess(const SubprocessRun& run) {
  Pipe in, out, err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.Read, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out.Write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.Write, STDERR_FILENO);
  if (!run.WorkDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, run.WorkDir.c_str());

  std::vector<std::string> argvTexts{run.Program};
  argvTexts.insert(argvTexts.end(), run.Args.begin(), run.Args.end());
  std::vector<std::string> envTexts = Environment(run);
  std::vector<char*> argv = Pointers(argvTexts);
  std::vector<char*> envp = Pointers(envTexts);

  pid_t pid = 0;
  // The error comes back as the return value, not in errno, and PATH is not searched.
  int spawnError = posix_spawn(&pid, run.Program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawnError != 0)
    throw std::runtime_error("cannot start " + run.Program + ": " + std::strerror(spawnError));
  // The parent must drop its copies of the program's ends: with a write end still open here, the
  // outputs would never report their end.
  in.CloseRead();
  out.CloseWrite();
  err.CloseWrite();

  // A program that ends without reading its input must not end the test by SIGPIPE.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);

  SubprocessResult result;
  std::size_t fed = 0;
  if (run.Stdin.empty()) {
    // With nothing to send, the program sees the end of its input at once.
    in.CloseWrite();
  } else {
    ::fcntl(in.Write, F_SETFL, O_NONBLOCK);  // write only what fits, keep reading the outputs
  }
  // One deadline for the whole run, so steady output does not extend it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.KillAfterSeconds);
  while (out.Read >= 0 || err.Read >= 0) {
    pollfd fds[3];
    nfds_t count = 0;
    if (out.Read >= 0) fds[count++] = {out.Read, POLLIN, 0};
    if (err.Read >= 0) fds[count++] = {err.Read, POLLIN, 0};
    if (in.Write >= 0) fds[count++] = {in.Write, POLLOUT, 0};
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      result.Killed = true;
      break;
    }
    // After an interruption or a timeout every revents is still 0, so the pass does nothing and
    // the deadline is checked again.
    if (::poll(fds, count, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (nfds_t i = 0; i < count; ++i) {
      // A hang-up counts as well as data: the read then returns 0 and closes that stream.
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == out.Read) {
        if (!Drain(out.Read, result.Stdout)) out.CloseRead();
      } else if (fds[i].fd == err.Read) {
        if (!Drain(err.Read, result.Stderr)) err.CloseRead();
      } else {
        // The pipe may take only part of the input, and fed remembers where to go on.
        ssize_t n = ::write(in.Write, run.Stdin.data() + fed, run.Stdin.size() - fed);
        if (n > 0) fed += static_cast<std::size_t>(n);
        // A program that stopped reading makes the write fail with EPIPE; only the input is given
        // up, and its outputs are still collected.
        if ((n < 0 && errno != EINTR && errno != EAGAIN) || fed == run.Stdin.size()) in.CloseWrite();
      }
    }
  }
  in.CloseWrite();
  ::sigaction(SIGPIPE, &previous, nullptr);

  int status = 0;
  // Also reaps a killed program, and starts again when a signal interrupts the wait.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.Signal = WTERMSIG(status);
  return result;
}

}  // namespace kovran::test
