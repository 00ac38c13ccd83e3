#include "platform/tui/message_box.h"

#include <algorithm>
#include <memory>

#include "platform/tui/application.h"
#include "platform/tui/button.h"
#include "platform/tui/commands.h"
#include "platform/tui/desktop.h"
#include "platform/tui/static_text.h"
#include "platform/tui/window.h"

namespace kovran::tui {

namespace {

constexpr int kWidth = 40;
constexpr int kButtonWidth = 10;
constexpr int kButtonGap = 2;
constexpr int kTextWidth = kWidth - 5;  // columns 3 .. 37

}  // namespace

std::string_view BoxTitle(BoxKind kind) {
  switch (kind) {
    case BoxKind::Warning:
      return "Warnung";
    case BoxKind::Error:
      return "Fehler";
    case BoxKind::Information:
      return "Hinweis";
    case BoxKind::Confirmation:
      return "Bestätigung";
    case BoxKind::FatalError:
      return "Fataler Fehler";
  }
  return "Fehler";
}

Rect MessageBoxBounds(std::string_view text, Point desktopSize) {
  // 7 rows and one per line break; a text whose rows wrap gets a row for each
  // further row, so no word of a message is lost (a long file name in it).
  const int breaks = static_cast<int>(std::count(text.begin(), text.end(), '\r'));
  const int rows = static_cast<int>(StaticText::Layout(text, kTextWidth).size());
  // A desktop too low for the rule still gets a box that holds its buttons.
  const int height = std::max(5, std::min(7 + std::max(breaks, rows - 1), desktopSize.y - 6));
  // Centred; on a desktop smaller than the box its title and close icon stay in view.
  const int x = std::max(0, (desktopSize.x - kWidth) / 2);
  const int y = std::max(0, (desktopSize.y - height) / 2);
  return Rect(x, y, x + kWidth, y + height);
}

std::uint16_t MessageBox(std::string_view text, BoxKind kind, unsigned buttons) {
  Application* app = Application::Instance();
  if (app == nullptr) return cmCancel;
  const Rect bounds = MessageBoxBounds(text, app->GetDesktop().Size());
  Dialog box(bounds, std::string(BoxTitle(kind)));
  const int h = bounds.Height();
  box.Insert(std::make_unique<StaticText>(Rect(3, 2, 3 + kTextWidth, std::max(3, h - 3)), std::string(text)));

  struct Choice {
    unsigned flag;
    const char* title;
    std::uint16_t command;
  };
  static constexpr Choice kChoices[] = {
      {mbYes, "~J~a", cmYes}, {mbNo, "~N~ein", cmNo}, {mbOK, "O~K~", cmOK}, {mbCancel, "Abbruch", cmCancel}};
  int count = 0;
  for (const Choice& choice : kChoices)
    if (buttons & choice.flag) ++count;
  const int total = count * kButtonWidth + std::max(0, count - 1) * kButtonGap;
  int x = (kWidth - total) / 2;
  bool first = true;
  for (const Choice& choice : kChoices) {
    if (!(buttons & choice.flag)) continue;
    box.Insert(std::make_unique<Button>(Rect(x, h - 3, x + kButtonWidth, h - 1), choice.title, choice.command,
                                        first ? bfDefault : bfNormal));
    first = false;
    x += kButtonWidth + kButtonGap;
  }
  box.SelectFirst();
  return app->ExecView(box);
}

}  // namespace kovran::tui
