// The option dialogs in a real terminal, opened from the menus: each changed value is
// in KOVRAN.CFG after Alt+E at its own place; Abbruch keeps a dialog's values out.
#include <gtest/gtest.h>

#include <algorithm>

#include "settings/settings.h"
#include "support/conversion_input.h"
#include "tmux/kovran_in_tmux.h"

namespace kovran::test {
namespace {

using OptionDialogs = KovranInTmux;

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST_F(OptionDialogs, EachDialogsChangeReachesTheConfigurationFileAtTheEnd) {
  struct Step {
    std::vector<std::string> open;  // the keys that open the dialog
    const char* shows;              // a text of the open dialog
    std::vector<std::string> keys;  // the keys before the typed text
    const char* typed;
  };
  const Step steps[] = {
      {{"M-k"}, "Konversion in", {"Tab", "Tab", "Tab"}, "0.01"},
      {{"M-p"}, "Skalierung", {}, "0.5"},
      {{"M-o", "d"}, "Trace-Layer:", {"Tab", "Tab"}, "Lage"},
      {{"M-o", "b"}, "Editor Auflösung:", {"Tab", "Tab", "Tab"}, "8"},
      {{"M-o", "l"}, "Filmbahnbreite:", {"Tab", "Tab", "Tab", "Tab"}, "400"},
      {{"M-o", "s"}, "Kennung für Ovale", {"Down"}, ""},
      {{"F4"}, "Dateiname:", {}, "TABELLE"},
  };
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  for (const Step& step : steps) {
    for (const std::string& key : step.open) tmux->Keys({key});
    ASSERT_TRUE(tmux->WaitForText(step.shows)) << step.shows << "\n" << tmux->Screen();
    for (const std::string& key : step.keys) tmux->Keys({key});
    tmux->Type(step.typed);
    tmux->Keys({"Enter"});
    ASSERT_TRUE(tmux->WaitFor([&](const std::string& s) { return !Contains(s, step.shows); }))
        << tmux->Screen();
  }
  // Abbruch: the typed scale never reaches the settings.
  tmux->Keys({"M-p"});
  ASSERT_TRUE(tmux->WaitForText("Skalierung"));
  tmux->Type("0.25");
  tmux->Keys({"Escape"});
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return !Contains(s, "Skalierung"); }));
  EXPECT_EQ(Quit(), 0);

  TSettings expected;
  expected.GerberResolution = 0.01;
  expected.PsScale = 0.5;
  expected.DxfTraceLayer = "Lage";
  expected.BldTraceLayer = 8;
  expected.FilmWidth = 400;
  expected.ToolFormat = 1;
  expected.ApertureFileName = "TABELLE.COD";  // completed, not expanded
  EXPECT_EQ(program.Read("KOVRAN.CFG"), SettingsBytes(expected));
}

TEST_F(OptionDialogs, AnOutOfRangeValueKeepsTheDialogOpenWithItsMessage) {
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  tmux->Keys({"M-o", "l"});
  ASSERT_TRUE(tmux->WaitForText("Filmbahnbreite:"));
  tmux->Keys({"Tab", "Tab", "Tab", "Tab"});
  tmux->Type("296");
  tmux->Keys({"Enter"});
  ASSERT_TRUE(tmux->WaitForText("Wert muß im Bereich 297 bis 500")) << tmux->Screen();
  tmux->Keys({"Enter"});  // the message's OK
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return !Contains(s, "Wert muß"); }));
  EXPECT_TRUE(Contains(tmux->Screen(), "Filmbahnbreite:"));
  tmux->Keys({"Escape"});
  EXPECT_EQ(Quit(), 0);
  EXPECT_EQ(program.Read("KOVRAN.CFG"), SettingsBytes(TSettings{}));
}

}  // namespace
}  // namespace kovran::test
