// Dialogs on a terminal smaller than they are: the title bar with the close icon stays
// on the screen, so the dialog can still be seen for what it is and closed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/tui/application.h"
#include "platform/tui/change_dir_dialog.h"
#include "platform/tui/commands.h"
#include "platform/tui/message_box.h"
#include "platform/tui/virtual_terminal.h"

namespace kovran::tui::test {
namespace {

TEST(SmallTerminal, ADialogLargerThanTheScreenShowsItsTitleBarAndCloseIcon) {
  struct Dialog {
    const char* name;
    std::function<std::uint16_t()> run;  // runs it modally; Esc ends it
  };
  const Dialog dialogs[] = {
      {"message box (40 × 7)", [] { return MessageBox("Datei fehlt.", BoxKind::Error, mbOK); }},
      {"change of directory (48 × 19)",
       [] {
         ChangeDirDialog dialog(cdNormal, 1);
         return Application::Instance()->ExecView(dialog);
       }},
  };
  struct Size {
    int width;
    int height;
  };
  // Narrower and lower, only narrower, only lower than the dialogs.
  const Size sizes[] = {{30, 6}, {36, 25}, {80, 5}};
  for (const Dialog& dialog : dialogs) {
    for (const Size& size : sizes) {
      VirtualTerminal term(size.width, size.height);
      Application app(term);
      std::string screen;
      term.Then([&] { screen = term.Screen(); });
      term.Key(kbEsc);
      EXPECT_EQ(dialog.run(), cmCancel) << dialog.name;
      EXPECT_NE(screen.find("╔═[■]"), std::string::npos)
          << dialog.name << " on " << size.width << " × " << size.height << "\n"
          << screen;
    }
  }
}

}  // namespace
}  // namespace kovran::tui::test
