// A real terminal for end-to-end tests: a private tmux server with one pane running a
// program, driven by send-keys and read by capture-pane.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_dir.h"

namespace kovran::test {

class TmuxSession {
 public:
  struct Options {
    int width = 80;
    int height = 25;
    std::string directory;         // the program's working directory
    std::vector<std::string> env;  // "NAME=value" for the program
  };

  /// True when tmux can be run.
  static bool Available();

  /// Starts `command` (a shell command line) in a pane of `options`' size, with
  /// TERM=tmux-256color and a UTF-8 locale. Everything the program writes to the
  /// terminal is also kept (Output); its exit status is kept when it ends.
  TmuxSession(const std::string& command, const Options& options);
  /// Ends the server and everything still running in it.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  /// Keys by tmux's names: "Enter", "Escape", "F3", "M-e" (Alt+E), "C-F5", "BTab".
  void Keys(std::initializer_list<std::string_view> keys) const;
  /// Characters as typed.
  void Type(std::string_view text) const;
  /// Text pasted as the terminal pastes it (bracketed when the program asked for it).
  void Paste(std::string_view text) const;
  /// A left click (press and release) at a cell, as the terminal reports it.
  void Click(int x, int y) const;
  /// The mouse wheel turned one notch at a cell, down (towards the user) or up.
  void Wheel(int x, int y, bool down) const;
  /// The terminal takes a new size.
  void Resize(int width, int height) const;

  /// The screen's rows as text.
  std::vector<std::string> Rows() const;
  std::string Screen() const;
  /// The screen with its colour and attribute escapes (a row's style runs on from the
  /// row before it).
  std::string StyledScreen() const;
  /// Everything the program has written to the terminal so far.
  std::string Output() const;

  /// Polls the screen until `ready` holds for it; false after `timeout`.
  bool WaitFor(const std::function<bool(const std::string& screen)>& ready,
               std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;
  bool WaitForText(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;
  /// Waits until the screen stays the same over a few polls: a redraw that tmux has only
  /// partly taken in yet is not a screen to compare against.
  std::string SettledScreen() const;
  /// Waits for the program to end; its exit status, or nothing after `timeout`.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;

 private:
  /// One mouse report of Button at a cell, written to the program in one piece.
  void MouseReport(int button, int x, int y) const;
  /// Runs tmux on the private server; its standard output.
  std::string Tmux(const std::vector<std::string>& args) const;

  TempDir dir_;  // socket, configuration and output log
  std::string socket_;
  std::string log_;
  std::string status_;
};

/// The text style (colours, bold, reverse) at the first occurrence of `text` on a
/// styled screen, as a comparable description; "" when the screen lacks the text.
std::string StyleAt(const std::string& styledScreen, std::string_view text);

/// One character of a styled screen with the style it is shown in (as StyleAt gives it).
struct StyledChar {
  char32_t Ch = 0;
  std::string Style;
};
/// The characters of a styled screen in order, line ends included.
std::vector<StyledChar> StyledChars(const std::string& styledScreen);

}  // namespace kovran::test
