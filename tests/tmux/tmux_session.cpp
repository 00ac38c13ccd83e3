/*
 * Runs a program in the single pane of a private tmux server and steers it from outside, starting
 * one short-lived tmux client per action and waiting for it to finish. Input goes in through
 * send-keys or a paste buffer, and the screen comes back from capture-pane. The program's raw
 * output and exit status travel through files in the session's temporary directory instead. Since
 * nothing signals that the program has reacted, the waiting functions poll the screen or the
 * status file until a deadline. The functions at the end turn a styled capture into text with one
 * style description per byte.
 */
#include "tmux/tmux_session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/tui/text.h"

extern char** environ;

namespace kovran::test {

namespace {

/// Runs a program (looked up on PATH) with its standard output into a string;
/// standard input and error are /dev/null. Sets `status` to its exit status.
std::string RunProgram(const std::vector<std::string>& args, int* status) {
  // The pipe carries the child's standard output. Its file actions run in the order they were
  // added, so the write end is duplicated onto descriptor 1 before both pipe descriptors are
  // closed.
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end before reading, or read would never report the end of
  // the output.
  close(out[1]);
  std::string text;
  // The output is drained before waitpid: a child that fills the pipe blocks until someone reads,
  // and waiting for it first would hang both sides.
  if (spawned == 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
  }
  close(out[0]);
  // 127 is also what a shell reports for a command it cannot find. It stands when the spawn fails;
  // a child killed by a signal gives a flat 128, without the signal's number.
  int result = 127;
  if (spawned == 0) {
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    result = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
  }
  if (status != nullptr) *status = result;
  return text;
}

// A final newline adds no empty row: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

bool TmuxSession::Available() {
  int status = 0;
  RunProgram({"tmux", "-V"}, &status);
  return status == 0;
}

TmuxSession::TmuxSession(const std::string& command, const Options& options)
    : socket_(dir_.File("socket")), log_(dir_.File("output")), status_(dir_.File("status")) {
  // tmux reads its configuration when the server starts, so the file must exist before the first
  // command below. remain-on-exit keeps the pane, and with it the last screen, after the program
  // has ended.
  dir_.Write("tmux.conf",
             "set -g default-terminal tmux-256color\n"
             "set -g remain-on-exit on\n"
             "set -g status off\n"
             "set -g history-limit 0\n");
  std::vector<std::string> args{"new-session", "-d",
                                "-s",          "kovran",
                                "-x",          std::to_string(options.width),
                                "-y",          std::to_string(options.height),
                                "-e",          "LANG=C.UTF-8",
                                "-e",          "LC_ALL=C.UTF-8"};
  if (!options.directory.empty()) {
    args.push_back("-c");
    args.push_back(options.directory);
  }
  for (const std::string& variable : options.env) {
    args.push_back("-e");
    args.push_back(variable);
  }
  // The program waits for one line, so that the output log is in place before it
  // starts. Its exit status goes to a file: tmux may see the pane end before it
  // learns the status.
  args.push_back("read start; " + command + "; echo $? > '" + status_ + "'");
  Tmux(args);
  Tmux({"pipe-pane", "-t", "kovran", "-o", "cat >> '" + log_ + "'"});
  Keys({"Enter"});
}

// The body runs before the members are destroyed, so the socket path and directory still exist
// when the server is told to end.
TmuxSession::~TmuxSession() { Tmux({"kill-server"}); }

// The socket of its own keeps these commands away from a tmux the user may be running. The exit
// status is dropped, so a failed command shows only through its missing output or effect.
std::string TmuxSession::Tmux(const std::vector<std::string>& args) const {
  std::vector<std::string> all{"tmux", "-u", "-S", socket_, "-f", dir_.File("tmux.conf")};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(all, nullptr);
}

void TmuxSession::Keys(std::initializer_list<std::string_view> keys) const {
  std::vector<std::string> args{"send-keys", "-t", "kovran"};
  for (std::string_view key : keys) args.emplace_back(key);
  Tmux(args);
}

// With -l tmux looks up no key names: "Enter" arrives as five letters, and an escape sequence goes
// through as its characters.
void TmuxSession::Type(std::string_view text) const {
  Tmux({"send-keys", "-t", "kovran", "-l", std::string(text)});
}

// The -d deletes the buffer once it is pasted, so no text is left over for a later call.
void TmuxSession::Paste(std::string_view text) const {
  Tmux({"set-buffer", "-b", "paste", std::string(text)});
  Tmux({"paste-buffer", "-p", "-d", "-b", "paste", "-t", "kovran"});
}

// The X10 mouse report: ESC [ M, then 32 + button, 33 + column, 33 + row. A terminal
// writes a report in one piece; send-keys types it byte by byte, and on a loaded machine
// the pause after ESC can pass the program's escape delay, which reads a lone Escape and
// the rest as typed characters. A raw paste writes the report at once.
void TmuxSession::MouseReport(int button, int x, int y) const {
  std::string s = "\033[M";
  // Cells count from 0: a press at x 4, y 0 sends a space (32), "%" (37) and "!" (33). Each sum
  // has to fit one byte, which limits x and y to 222.
  s += static_cast<char>(32 + button);
  s += static_cast<char>(33 + x);
  s += static_cast<char>(33 + y);
  Tmux({"set-buffer", "-b", "mouse", s});
  // There is no -p here, because bracketed paste markers would turn the report into pasted text.
  Tmux({"paste-buffer", "-d", "-r", "-b", "mouse", "-t", "kovran"});
}

void TmuxSession::Click(int x, int y) const {
  // Button 3 stands for the release in this encoding, whichever button was down.
  MouseReport(0, x, y);
  MouseReport(3, x, y);
}

// The wheel is buttons 64 (up) and 65 (down), with no release.
void TmuxSession::Wheel(int x, int y, bool down) const { MouseReport(down ? 65 : 64, x, y); }

void TmuxSession::Resize(int width, int height) const {
  Tmux({"resize-window", "-t", "kovran", "-x", std::to_string(width), "-y", std::to_string(height)});
}

// capture-pane leaves out trailing spaces, so a row can be shorter than the pane is wide.
std::vector<std::string> TmuxSession::Rows() const {
  return Lines(Tmux({"capture-pane", "-t", "kovran", "-p"}));
}

std::string TmuxSession::Screen() const { return Tmux({"capture-pane", "-t", "kovran", "-p"}); }

std::string TmuxSession::StyledScreen() const { return Tmux({"capture-pane", "-t", "kovran", "-p", "-e"}); }

// A separate cat process fills the log, so the newest bytes may arrive a little after the screen
// shows them.
std::string TmuxSession::Output() const {
  std::ifstream in(log_, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TmuxSession::WaitFor(const std::function<bool(const std::string&)>& ready,
                          std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (ready(Screen())) return true;
    // The clock is looked at after the screen, so even a timeout of zero gets one check.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

bool TmuxSession::WaitForText(std::string_view text, std::chrono::milliseconds timeout) const {
  return WaitFor([&](const std::string& screen) { return screen.find(text) != std::string::npos; }, timeout);
}

// Four polls in a row must match, at least 120 ms of quiet, and a change sets the count back to 0.
// A screen that keeps changing is returned as it last was when the 15 seconds are over.
std::string TmuxSession::SettledScreen() const {
  constexpr int kStillPolls = 4;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  std::string screen = Screen();
  for (int still = 0; still < kStillPolls && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::string next = Screen();
    still = next == screen ? still + 1 : 0;
    screen = std::move(next);
  }
  return screen;
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::ifstream in(status_);
    std::string line;
    // The shell creates the file before echo writes to it, so an empty file means "not yet".
    // good() holds only if getline stopped at a newline rather than at the end of the file, which
    // rules out a half-written number.
    if (std::getline(in, line) && in.good() && !line.empty() &&
        std::isdigit(static_cast<unsigned char>(line[0])))
      return std::stoi(line);
    if (std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

namespace {

/// The screen's bytes without its SGR sequences, and the style of each byte.
struct StyledBytes {
  std::string plain;
  std::vector<std::string> styles;
};

// Newlines count as printed bytes and the style runs on across them, so a whole screen can be
// passed as well as a row. "\033[1;97;44mA\033[0mB" gives "AB" with the styles "fg 97 bg 44 bold"
// and "fg default bg default".
StyledBytes SplitStyles(const std::string& styledRow) {
  // Follows the SGR sequences; each printed byte keeps the style it got.
  std::string fg = "default";
  std::string bg = "default";
  bool bold = false;
  bool reverse = false;
  std::string plain;
  std::vector<std::string> styles;
  std::size_t i = 0;
  while (i < styledRow.size()) {
    if (styledRow[i] != '\033' || i + 1 >= styledRow.size() || styledRow[i + 1] != '[') {
      plain += styledRow[i++];
      styles.push_back("fg " + fg + " bg " + bg + (bold ? " bold" : "") + (reverse ? " reverse" : ""));
      continue;
    }
    const std::size_t end = styledRow.find('m', i);
    if (end == std::string::npos) break;
    std::vector<int> codes;
    // For "\033[1;31m" at i = 0 the m is at 6, and the four characters from index 2 are "1;31".
    std::istringstream in(styledRow.substr(i + 2, end - i - 2));
    for (std::string part; std::getline(in, part, ';');) codes.push_back(part.empty() ? 0 : std::stoi(part));
    // "\033[m" has no parameters and means a reset, the same as code 0.
    if (codes.empty()) codes.push_back(0);
    for (std::size_t k = 0; k < codes.size(); ++k) {
      const int c = codes[k];
      if (c == 0) {
        fg = bg = "default";
        bold = reverse = false;
      } else if (c == 1) {
        bold = true;
      } else if (c == 22) {
        bold = false;
      } else if (c == 7) {
        reverse = true;
      } else if (c == 27) {
        reverse = false;
      } else if ((c >= 30 && c <= 37) || (c >= 90 && c <= 97)) {
        fg = std::to_string(c);
      } else if (c == 39) {
        fg = "default";
      } else if ((c >= 40 && c <= 47) || (c >= 100 && c <= 107)) {
        bg = std::to_string(c);
      } else if (c == 49) {
        bg = "default";
      } else if ((c == 38 || c == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
        (c == 38 ? fg : bg) = "256:" + std::to_string(codes[k + 2]);
        // Steps over the 5 and the colour number; otherwise "38;5;1" would also be read as code 1
        // and switch bold on.
        k += 2;
      }
    }
    i = end + 1;
  }
  return {std::move(plain), std::move(styles)};
}

}  // namespace

// Only the first byte's style counts: for a word with a highlighted first letter that is the
// highlight, not the style of the rest.
std::string StyleAt(const std::string& styledRow, std::string_view text) {
  const StyledBytes bytes = SplitStyles(styledRow);
  const std::size_t at = bytes.plain.find(text);
  return at == std::string::npos ? std::string() : bytes.styles[at];
}

std::vector<StyledChar> StyledChars(const std::string& styledScreen) {
  const StyledBytes bytes = SplitStyles(styledScreen);
  std::vector<StyledChar> chars;
  for (std::size_t i = 0; i < bytes.plain.size();) {
    std::size_t end = i + 1;  // the character's continuation bytes are 10xxxxxx
    while (end < bytes.plain.size() && (static_cast<unsigned char>(bytes.plain[end]) & 0xC0) == 0x80) ++end;
    const std::u32string ch = tui::Decode(std::string_view(bytes.plain).substr(i, end - i));
    // The lead byte's style stands for the whole character. Bytes that decode to nothing still get
    // an entry, with Ch 0, so the sequence has no gaps.
    chars.push_back({ch.empty() ? char32_t{0} : ch[0], bytes.styles[i]});
    i = end;
  }
  return chars;
}

}  // namespace kovran::test
