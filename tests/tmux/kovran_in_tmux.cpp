/*
 * Drives the program through its screens for the tmux tests: the steps send keys and wait for a
 * text to appear or go. SetUp fills the program directory, Start puts the session in `tmux`, and
 * the other steps work on that session, so they need a start first. A failed ASSERT leaves only
 * the step it is in; the calling test runs on.
 */
#include "tmux/kovran_in_tmux.h"

#include <filesystem>

namespace kovran::test {

void KovranInTmux::SetUp() {
  // The skip returns from this function only, so a derived SetUp checks IsSkipped() before it goes
  // on.
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::filesystem::path binary = KOVRAN_BINARY;
  std::filesystem::copy_file(binary, Program());
  for (const char* data : {"KOVRAN.PSP", "KOVRAN.DXP"}) {
    const std::filesystem::path file = binary.parent_path() / data;
    if (std::filesystem::exists(file)) std::filesystem::copy_file(file, program.File(data));
  }
}

void KovranInTmux::Start(const std::string& arguments, TmuxSession::Options options,
                         const std::string& prefix) {
  if (options.directory.empty()) options.directory = work.Path();
  std::string command = prefix.empty() ? "" : prefix + " ";
  // Quoted so that a path with spaces stays one word; `arguments` go in unquoted and the shell
  // splits them.
  command += "'" + Program() + "'";
  if (!arguments.empty()) command += " " + arguments;
  tmux = std::make_unique<TmuxSession>(command, options);
}

bool KovranInTmux::StartInteractive(TmuxSession::Options options) {
  Start("", options);
  return tmux->WaitForText("Vantorelle 2.15");
}

void KovranInTmux::CloseInformationBox() {
  tmux->Keys({"Enter"});
  EXPECT_TRUE(tmux->WaitFor([](const std::string& s) { return s.find("Vantorelle") == std::string::npos; }));
  tmux->SettledScreen();  // the desktop under the box drawn whole, for tests that keep it
}

std::optional<int> KovranInTmux::Quit() {
  tmux->Keys({"M-e"});
  return tmux->WaitForExit();
}

void KovranInTmux::ChooseBoard(const std::string& key, bool askedForTool) {
  tmux->Keys({key});
  ASSERT_TRUE(tmux->WaitForText("Wähle Gerber-Datei")) << tmux->Screen();
  tmux->Type("BOARD.GRB");
  tmux->Keys({"Enter"});
  if (askedForTool) {
    ASSERT_TRUE(tmux->WaitForText("Name der TOOL-Datei")) << tmux->Screen();
    tmux->Keys({"Enter"});
  }
  ASSERT_TRUE(tmux->WaitForText(" Verwendete D-Codes ")) << tmux->Screen();
}

void KovranInTmux::AcceptOutputPrompt(const std::string& proposed, const std::string& finished) {
  ASSERT_TRUE(tmux->WaitForText("Ausgabe-Datei:")) << tmux->Screen();
  EXPECT_NE(tmux->Screen().find(proposed), std::string::npos) << tmux->Screen();
  tmux->Keys({"Enter"});
  ASSERT_TRUE(tmux->WaitForText(finished)) << tmux->Screen();
  tmux->Keys({"Enter"});
  // Until the text is gone, a second conversion's wait for it would match this old window.
  ASSERT_TRUE(tmux->WaitFor([&](const std::string& s) { return s.find(finished) == std::string::npos; }));
}

}  // namespace kovran::test
