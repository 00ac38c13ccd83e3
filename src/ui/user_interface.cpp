/*
 * Holds the implementation that user messages go through and fills parameters into message texts.
 * Callers reach it through UI(), which falls back to a plain one writing to standard error while
 * none is installed. The FormatMessage overloads share one formatter that serves a single kind of
 * place per call.
 */
#include "ui/user_interface.h"

#include <initializer_list>
#include <iostream>
#include <string>

#include "ui/plain_ui.h"

namespace kovran {

namespace {

UserInterface* installed = nullptr;

UserInterface& Plain() {
  // Built on the first call and kept until the program ends, so a pointer to it handed out by
  // SetUserInterface stays usable.
  static PlainUserInterface plain(std::cerr);
  return plain;
}

// Puts the parameters into the places of the wanted kind, in order; every other place,
// and a place beyond the parameters, stays empty, as a missing parameter does.
std::string Format(std::string_view text, char kindUpper, std::initializer_list<std::string> parameters) {
  std::string result;
  auto next = parameters.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    char following = i + 1 < text.size() ? text[i + 1] : '\0';
    bool isString = following == 'S' || following == 's';
    bool isNumber = following == 'D';
    if (text[i] != '%' || (!isString && !isNumber)) {
      result += text[i];
      continue;
    }
    // A place of the other kind vanishes without using up a parameter: "%s: %D" with the number 5
    // gives ": 5".
    if ((kindUpper == 'S') == isString && next != parameters.end()) result += *next++;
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
  // Never null, so a caller can pass the result back later to restore what was in force.
  UserInterface* previous = installed != nullptr ? installed : &Plain();
  installed = ui;
  return previous;
}

std::string FormatMessage(std::string_view text, std::string_view s) {
  return Format(text, 'S', {std::string(s)});
}

std::string FormatMessage(std::string_view text, long d) { return Format(text, 'D', {std::to_string(d)}); }

std::string FormatMessage(std::string_view text, long d1, long d2) {
  return Format(text, 'D', {std::to_string(d1), std::to_string(d2)});
}

void ErrorBox(std::string_view text) { UI().MessageBox(text, MessageKind::Error, mbOK); }

}  // namespace kovran
