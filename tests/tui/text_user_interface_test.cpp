// The text-mode user interface: installed for its lifetime, and its file chooser.
#include "ui/windows/text_user_interface.h"

#include <gtest/gtest.h>

#include "platform/tui/commands.h"
#include "support/temp_dir.h"
#include "tui_fixture.h"

namespace kovran::tui::test {
namespace {

class TextUserInterfaceTest : public TuiTest {
 protected:
  kovran::test::TempDir dir;
};

TEST_F(TextUserInterfaceTest, IsTheUserInterfaceForItsLifetime) {
  UserInterface* before = &UI();
  {
    // The inner scope ends the object's life before the last check, which shows that its
    // destructor puts the previous user interface back.
    TextUserInterface ui(app);
    EXPECT_EQ(&UI(), &ui);
  }
  EXPECT_EQ(&UI(), before);
}

TEST_F(TextUserInterfaceTest, TheChosenFileGivesItsNameAndTheNextWildcard) {
  TextUserInterface ui(app);
  // The file has to exist, because a name without a file is reported as an error.
  dir.Write("platine.gbr", "x");
  std::string wildcard = dir.Path() + "/*.GBR";
  term.Type("platine.gbr\r");
  EXPECT_EQ(ui.ChooseInputFile(wildcard, "Wähle Gerber-Datei", 2), dir.Path() + "/platine.gbr");
  // The wildcard is passed by reference and takes over the extension of the chosen file as typed,
  // so "*.GBR" becomes "*.gbr".
  EXPECT_EQ(wildcard, dir.Path() + "/*.gbr");
}

TEST_F(TextUserInterfaceTest, ANameThatIsNoFileIsReportedAndCancelChangesNothing) {
  TextUserInterface ui(app);
  std::string wildcard = dir.Path() + "/*.GRB";
  term.Type("fehlt.grb\r");
  bool reported = false;
  // The box wraps the long text; its parts are there.
  term.Then([&] {
    reported = term.Shows(" Fehler ") && term.Shows("Datei") && term.Shows("fehlt.grb)") &&
               term.Shows("nicht gefunden !");
  });
  term.Key(kbEnter);
  // The Enter above closes the error box, after which the chooser returns an empty name.
  EXPECT_EQ(ui.ChooseInputFile(wildcard, "Wähle Gerber-Datei", 2), "");
  EXPECT_TRUE(reported) << term.Screen();
  term.Key(kbEsc);
  EXPECT_EQ(ui.ChooseInputFile(wildcard, "Wähle Gerber-Datei", 2), "");
  // Checked after both calls: neither the missing file nor the Esc has changed the wildcard.
  EXPECT_EQ(wildcard, dir.Path() + "/*.GRB");
}

}  // namespace
}  // namespace kovran::tui::test
