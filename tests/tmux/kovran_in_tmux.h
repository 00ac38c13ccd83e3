// The real kovran in a tmux pane: a program directory of its own (the binary and its
// data files copied there, so KOVRAN.CFG is written there) and a working directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tmux/tmux_session.h"

namespace kovran::test {

class KovranInTmux : public ::testing::Test {
 protected:
  void SetUp() override;

  /// Starts kovran with `arguments` (a shell command line fragment) in the working
  /// directory; `prefix` goes before the program (such as "env -u SHELL").
  void Start(const std::string& arguments = "", TmuxSession::Options options = {},
             const std::string& prefix = "");

  /// Starts kovran and waits until the information box shows; false when it does not.
  bool StartInteractive(TmuxSession::Options options = {});
  /// Closes the information box and waits until it is gone.
  void CloseInformationBox();
  /// Alt+E and the exit status.
  std::optional<int> Quit();

  /// `key` (F2, or M-F2 for a panel piece) and BOARD.GRB chosen by name in the working
  /// directory; with `askedForTool` the TOOL chooser is answered with its proposal.
  /// Returns once the used D-code list shows.
  void ChooseBoard(const std::string& key, bool askedForTool);
  /// The output prompt, which must propose `proposed`, answered with Enter, and the
  /// window closed once it shows `finished`.
  void AcceptOutputPrompt(const std::string& proposed, const std::string& finished = "Konversion beendet.");

  std::string Program() const { return program.File("kovran"); }

  TempDir program;
  TempDir work;
  std::unique_ptr<TmuxSession> tmux;
};

}  // namespace kovran::test
