// Batch conversions in a real terminal: the progress windows one after the other, the
// question a key press brings, and its two answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tmux/kovran_in_tmux.h"

namespace kovran::test {
namespace {

const std::string kExamples = std::string(KOVRAN_SOURCE_DIR) + "/examples/";

class Batch : public KovranInTmux {
 protected:
  void SetUp() override {
    KovranInTmux::SetUp();
    if (IsSkipped()) return;
    std::filesystem::copy_file(kExamples + "EXAMPLE.CFG", program.File("EXAMPLE.CFG"));
  }

  /// The example board with its drawing repeated, so the conversion runs a while; and
  /// its TOOL file beside it.
  void WriteBoard(const std::string& name, int repeats) const {
    std::ifstream in(kExamples + "BOARD.GRB");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::ostringstream out;
    out << lines.at(0) << "\n" << lines.at(1) << "\n";
    for (int r = 0; r < repeats; ++r)
      for (std::size_t i = 2; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i].rfind("M02", 0) != 0) out << lines[i] << "\n";
    out << "M02*\n";
    work.Write(name + ".GRB", out.str());
    std::filesystem::copy_file(kExamples + "BOARD.TOO", work.File(name + ".TOO"));
  }
};

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Long: the key, typed once the window rows show, must reach the drawing pass before it
// ends (about a third of a second for these 32 MB, more in a sanitizer build).
TEST_F(Batch, AKeyDuringALongConversionAsksAndAbbruchEndsIt) {
  WriteBoard("LANG", 10000);
  Start("/C=EXAMPLE.CFG LANG.GRB");
  ASSERT_TRUE(tmux->WaitForText("Ausgabe-Fenster (mm)")) << tmux->Screen();
  const std::string screen = tmux->Screen();
  for (const char* text : {" Konvertiere Gerber-Daten ", "Konversion der Gerber-Datei: LANG.GRB",
                           "Xmin = 0.0", "Ymin = 0.0", "Xmax = 61.0", "Ymax = 40.6", "Abbruch"})
    EXPECT_TRUE(Contains(screen, text)) << text << "\n" << screen;
  tmux->Type("x");
  ASSERT_TRUE(tmux->WaitForText("Funktion wirklich abbrechen ?")) << tmux->Screen();
  EXPECT_TRUE(Contains(tmux->Screen(), " Bestätigung "));
  EXPECT_TRUE(Contains(tmux->Screen(), "Nein"));
  tmux->Keys({"Escape"});             // "Abbruch"
  EXPECT_EQ(tmux->WaitForExit(), 4);  // the run failed
  EXPECT_TRUE(Contains(tmux->Output(), "Konversion abgebrochen !"));
  EXPECT_TRUE(Contains(tmux->Output(), "Fehler :")) << tmux->Output();
  EXPECT_FALSE(Contains(tmux->Output(), "Konversion beendet."));
}

TEST_F(Batch, NeinLetsTheConversionGoOnToItsEnd) {
  WriteBoard("LANG", 10000);
  Start("/C=EXAMPLE.CFG LANG.GRB");
  ASSERT_TRUE(tmux->WaitForText("Ausgabe-Fenster (mm)"));
  tmux->Type("x");
  ASSERT_TRUE(tmux->WaitForText("Funktion wirklich abbrechen ?"));
  tmux->Keys({"n"});
  // The whole 32 MB conversion runs to its end: a sanitizer build on a loaded machine
  // needs far more than the usual wait.
  EXPECT_EQ(tmux->WaitForExit(std::chrono::seconds(120)), 0);
  EXPECT_TRUE(Contains(tmux->Output(), "Konversion beendet."));
  EXPECT_FALSE(Contains(tmux->Output(), "Konversion abgebrochen !"));
  EXPECT_TRUE(std::filesystem::exists(work.File("LANG.PS")));
}

TEST_F(Batch, SeveralFilesShowTheirWindowsOneAfterTheOther) {
  WriteBoard("ERSTE", 600);
  WriteBoard("ZWEITE", 600);
  Start("/C=EXAMPLE.CFG '*.GRB'");
  std::set<std::string> seen;
  tmux->WaitFor([&](const std::string& s) {
    for (const char* name : {"ERSTE.GRB", "ZWEITE.GRB"})
      if (Contains(s, std::string("Gerber-Datei: ") + name)) seen.insert(name);
    return seen.size() == 2;
  });
  EXPECT_EQ(seen, (std::set<std::string>{"ERSTE.GRB", "ZWEITE.GRB"}));
  EXPECT_EQ(tmux->WaitForExit(), 0);
  EXPECT_TRUE(std::filesystem::exists(work.File("ERSTE.PS")));
  EXPECT_TRUE(std::filesystem::exists(work.File("ZWEITE.PS")));
}

}  // namespace
}  // namespace kovran::test
