/*
 * Sets up the text-mode application and turns command numbers into calls. Menu items, status line
 * entries and the constructor produce the commands; HandleEvent lets the platform's application
 * see an event first and passes a command that is left to Dispatch, which calls the function for
 * it. UpdateCommands then brings the panel commands in line with the shared state in
 * Settings.OutputKind, PanelPieces and PanelLayout. RunGerberApp builds the application and its
 * user interface and runs the event loop until the user quits, a batch run throws or the terminal
 * is lost.
 */
#include "shell/gerber_app.h"

#include <cstdio>

#include "apertures/windows/aperture_file_commands.h"
#include "apertures/windows/used_list_ui.h"
#include "panel/output/panel_output.h"
#include "panel/panel_model.h"
#include "panel/windows/place_piece.h"
#include "platform/os/shell_exec.h"
#include "platform/tui/change_dir_dialog.h"
#include "platform/tui/desktop.h"
#include "platform/tui/menu.h"
#include "platform/tui/message_box.h"
#include "platform/tui/palette.h"
#include "platform/tui/status_line.h"
#include "platform/tui/window.h"
#include "settings/settings.h"
#include "shell/commands.h"
#include "shell/convert_command.h"
#include "shell/option_dialogs.h"
#include "shell/preview_command.h"

namespace kovran {

namespace {

using tui::AltKey;
using tui::CtrlKey;
using tui::FKey;
using tui::NewItem;
using tui::NewLine;
using tui::NewSubmenu;

}  // namespace

TGerberApp::TGerberApp(tui::Terminal& terminal) : tui::Application(terminal) {
  SetMenuBar(InitMenuBar(Extent()));
  SetStatusLine(InitStatusLine(Extent()));
  tui::Window::MinimumSize = {11, 4};
  // Queued rather than called, so the command runs from the event loop, when construction is
  // complete. In batch mode cmConvert goes through Dispatch to ConvertCommand and from there to
  // BatchConvert.
  PutEvent(tui::Event::Command(BatchMode ? cmConvert : cmInformation));
  // The first screen is drawn while that command runs: the commands' state is right from it on.
  UpdateCommands();
}

TGerberApp::~TGerberApp() = default;

std::unique_ptr<tui::MenuBar> TGerberApp::InitMenuBar(const tui::Rect& screen) {
  tui::Rect r = screen;
  // The bottom edge is exclusive: a top of 0 gives a bottom of 1, a bar one row high.
  r.b.y = r.a.y + 1;
  // The third argument of an item is the key that works, the second only the text shown for it, so
  // the two must be changed together. The panel items for cmZoom, cmResize, cmNext and cmClose
  // send platform commands, for which Dispatch returns false.
  std::vector<tui::MenuItem> menus{
      NewSubmenu("~≡~", 0,
                 {NewItem("~V~ideo Modus", "", tui::kbNoKey, cmVideoMode), NewLine(),
                  NewItem("~I~nformation..", "", tui::kbNoKey, cmInformation)}),
      NewSubmenu("~D~atei", 0,
                 {NewItem("~K~onvertieren...", "F2", tui::kbF2, cmConvert),
                  NewItem("~G~erber-X schreiben...", "", tui::kbNoKey, cmConvertGerberX),
                  NewItem("~A~nsicht...", "F7", FKey(7), cmPreview), NewLine(),
                  NewItem("~W~echsle Verzeichnis...", "F3", tui::kbF3, cmChangeDir),
                  NewItem("~D~OS Shell", "", tui::kbNoKey, cmDosShell),
                  NewItem("~E~nde", "Alt-E", AltKey('e'), cmQuit)}),
      NewSubmenu("~N~utzen", 0,
                 {NewItem("~K~onvertieren...", "Alt-F2", AltKey(tui::kbF2), cmPanelConvert),
                  NewItem("~A~usgabe", "", tui::kbNoKey, cmPanelOutput),
                  NewItem("~T~est auf A4", "", tui::kbNoKey, cmPanelTest),
                  NewItem("~R~ücksetzen", "", tui::kbNoKey, cmPanelReset), NewLine(),
                  NewItem("~P~lazieren", "", tui::kbNoKey, cmPanelPlace),
                  NewItem("~D~rehen", "F5", tui::kbF5, cmZoom),
                  NewItem("~V~erschieben", "Ctrl-F5", CtrlKey(tui::kbF5), cmResize),
                  NewItem("~N~ächstes", "F6", tui::kbF6, cmNext),
                  NewItem("~L~öschen", "Alt-F3", AltKey(tui::kbF3), cmClose)}),
      NewSubmenu("~O~ptionen", 0,
                 {NewItem("~K~onversion", "Alt-K", AltKey('k'), cmOptConvert),
                  NewItem("~P~ostScript-Datei", "Alt-P", AltKey('p'), cmOptPostScript),
                  NewItem("~D~XF-Datei", "", tui::kbNoKey, cmOptDxf),
                  NewItem("~B~LD-Datei", "", tui::kbNoKey, cmOptBld),
                  NewItem("Be~L~ichter", "", tui::kbNoKey, cmOptPlotter),
                  NewItem("~S~onstiges", "", tui::kbNoKey, cmOptMisc)}),
      NewSubmenu("~B~lenden", 0,
                 {NewItem("~B~lenden-Datei", "F4", tui::kbF4, cmOptApertureFile),
                  NewItem("~L~ese TOOL-Datei", "F8", tui::kbF8, cmReadTool),
                  NewItem("~S~chreibe TOOL-Datei", "F9", tui::kbF9, cmWriteTool),
                  NewItem("~Z~eige Blenden-Datei", "", tui::kbNoKey, cmShowApertures)}),
  };
  return std::make_unique<tui::MenuBar>(r, std::move(menus));
}

std::unique_ptr<tui::StatusLine> TGerberApp::InitStatusLine(const tui::Rect& screen) {
  tui::Rect r = screen;
  // On a screen of 25 rows b.y is 25, so a.y becomes 24, the last row.
  r.a.y = r.b.y - 1;
  // The range 0 to 0xFFFF spans every 16-bit help context, so this one set of entries serves the
  // whole program.
  return std::make_unique<tui::StatusLine>(
      r, std::vector<tui::StatusDef>{{0,
                                      0xFFFF,
                                      {{"~F2~ Konvertieren", tui::kbF2, cmConvert},
                                       {"~F3~ Wechsle Verz.", tui::kbF3, cmChangeDir},
                                       {"~F10~ Menu", tui::kbF10, cmMenu},
                                       {"~ALT-F3~ Schließe", AltKey(tui::kbF3), cmClose},
                                       {"~ALT-E~ Ende", AltKey('e'), cmQuit},
                                       // Alt+X ends the program as well, without a text of its own.
                                       {"", AltKey('x'), cmQuit}}}});
}

// Sets either state explicitly, so it can be repeated after any change. Choosing DXF in the
// conversion dialog makes OutputKind 1, and cmPanelConvert goes off as soon as that dialog's
// command has been dispatched.
void TGerberApp::UpdateCommands() {
  // Panel pieces are PostScript only.
  if (Settings.OutputKind == 1 || Settings.OutputKind == 2)
    DisableCommands({cmPanelConvert});
  else
    EnableCommands({cmPanelConvert});
  // cmPanelReset is decided here and again below, where an existing layout enables it. The layout
  // test must stay second: with PanelPieces null and PanelLayout set, the reverse order would
  // leave reset disabled.
  if (PanelPieces == nullptr)
    DisableCommands({cmPanelPlace, cmPanelReset});
  else
    EnableCommands({cmPanelPlace, cmPanelReset});
  if (PanelLayout == nullptr)
    DisableCommands({cmPanelOutput, cmPanelTest});
  else
    EnableCommands({cmPanelOutput, cmPanelTest, cmPanelReset});
}

void TGerberApp::HandleEvent(tui::Event& event) {
  tui::Application::HandleEvent(event);
  // The test itself runs the command, including any dialog it opens; a command Dispatch does not
  // know leaves the event as it is.
  if (event.what != tui::evCommand || !Dispatch(event.command)) return;
  // Reached only when the command returns: an exception from it, such as ProgramExit from a batch
  // run, skips this and UpdateCommands.
  ClearEvent(event);
  UpdateCommands();
}

// The result says whether the command is known, not whether it succeeded: a cancelled file choice
// still gives true. A new program command needs a case here as well as a menu item.
bool TGerberApp::Dispatch(std::uint16_t command) {
  switch (command) {
    case cmConvert:
      ConvertCommand(false);
      return true;
    case cmPanelConvert:
      ConvertCommand(true);
      return true;
    case cmConvertGerberX:
      ConvertToCommand(ExtraOutput::ExtendedGerber);
      return true;
    case cmPreview:
      PreviewCommand();
      return true;
    case cmPanelOutput:
      PanelOutputCommand(false);
      return true;
    case cmPanelTest:
      PanelOutputCommand(true);
      return true;
    case cmPanelPlace:
      PlacePiece(*this);
      return true;
    case cmPanelReset:
      ResetPanel();
      return true;
    case cmInformation:
      InformationBox();
      return true;
    case cmChangeDir:
      ChangeDirectory();
      return true;
    case cmVideoMode:
      ToggleVideoMode();
      return true;
    case cmDosShell:
      DosShell();
      return true;
    // One call serves all of these because RunOptionDialog finds its layout by the same number.
    // Each needs an entry in Dialogs; without one the event would be cleared with no dialog shown.
    case cmOptConvert:
    case cmOptPostScript:
    case cmOptDxf:
    case cmOptBld:
    case cmOptApertureFile:
    case cmOptMisc:
    case cmOptPlotter:
      RunOptionDialog(command);
      return true;
    case cmReadTool:
      ReadToolCommand();
      return true;
    case cmWriteTool:
      WriteToolCommand();
      return true;
    case cmShowApertures:
      ShowAperturesCommand();
      return true;
    default:
      return false;
  }
}

void TGerberApp::InformationBox() {
  // Character 3 centres a row.
  tui::MessageBox("\x03Vantorelle 2.15\r\r\x03Gerberdaten Konversion\r", tui::BoxKind::Information,
                  tui::mbOK);
}

void TGerberApp::ChangeDirectory() {
  tui::ChangeDirDialog dialog(tui::cdNormal, kChangeDirHistory);
  ExecView(dialog);
}

void TGerberApp::ToggleVideoMode() {
  // A monochrome display has no other mode; colour and black-and-white differ in bit 0.
  if ((ScreenMode() & 7) == 7) return;
  // The XOR makes the command its own undo: mode 3 becomes 2, and 2 becomes 3 again. The other
  // bits are passed on unchanged.
  SetScreenMode(ScreenMode() ^ 1);
}

void TGerberApp::DosShell() {
  // Has to come before the hint, which is written to plain stdout and not through the
  // application's views.
  Suspend();
  std::fputs("Zur Rückkehr ins Programm bitte EXIT tippen ...\n", stdout);
  // stdout may be buffered; without the flush the hint could appear only after the shell has
  // ended.
  std::fflush(stdout);
  RunShell();  // a shell that cannot start gives no message: the program simply returns
  Resume();
}

void RunGerberApp(tui::Terminal& terminal) {
  // Construction lies inside the block too, so a terminal lost while the application is being set
  // up ends the run in the same way.
  try {
    TGerberApp app(terminal);
    // Declared after app, so it is destroyed first, while the application it was given still
    // exists.
    TextUsedListUI ui(app);
    app.Run();
  } catch (const tui::TerminalLost&) {
    // Nobody is there to see or answer anything: the run ends as if the user had quit.
  }
}

}  // namespace kovran
