// A virtual screen with an application on it, for the tests of the windowing layer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/tui/application.h"
#include "platform/tui/desktop.h"
#include "platform/tui/virtual_terminal.h"

namespace kovran::tui::test {

class TuiTest : public ::testing::Test {
 protected:
  TuiTest() : term(80, 25), app(term) {}

  /// The row of the screen with the blanks at its end removed.
  std::string Row(int y) const {
    std::string row = term.Row(y);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  }

  VirtualTerminal term;
  Application app;
};

}  // namespace kovran::tui::test
