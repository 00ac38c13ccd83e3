#include "ui/user_interface.h"

#include <iostream>
#include <string>

#include "ui/plain_ui.h"

namespace kovran {

namespace {

UserInterface* installed = nullptr;

UserInterface& Plain() {
  static PlainUserInterface plain(std::cerr);
  return plain;
}

// Puts the one parameter into its first place of the wanted kind; every other place
// stays empty, as a missing parameter does.
std::string Format(std::string_view text, char kindUpper, std::string_view parameter) {
  std::string result;
  bool used = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    bool isString = next == 'S' || next == 's';
    bool isNumber = next == 'D';
    if (text[i] != '%' || (!isString && !isNumber)) {
      result += text[i];
      continue;
    }
    if ((kindUpper == 'S') == isString && !used) {
      result += parameter;
      used = true;
    }
    ++i;
  }
  return result;
}

}  // namespace

std::string_view MessageTitle(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return "Warnung";
    case MessageKind::Error:
      return "Fehler";
    case MessageKind::Information:
      return "Hinweis";
    case MessageKind::Confirmation:
      return "Bestätigung";
    case MessageKind::FatalError:
      return "Fataler Fehler";
  }
  return "Fehler";
}

UserInterface& UI() { return installed != nullptr ? *installed : Plain(); }

UserInterface* SetUserInterface(UserInterface* ui) {
  UserInterface* previous = installed != nullptr ? installed : &Plain();
  installed = ui;
  return previous;
}

std::string FormatMessage(std::string_view text, std::string_view s) { return Format(text, 'S', s); }

std::string FormatMessage(std::string_view text, long d) { return Format(text, 'D', std::to_string(d)); }

void ErrorBox(std::string_view text) { UI().MessageBox(text, MessageKind::Error, mbOK); }

}  // namespace kovran
