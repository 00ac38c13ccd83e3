// Message boxes: 40 columns wide, 7 rows plus one per line break of the text (at most
// the desktop height - 6), centred on the desktop, titled by their kind. The text has
// 35 columns; rows longer than that wrap at blanks, and the box grows by the rows the
// wrapping adds.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/tui/geometry.h"

namespace kovran::tui {

/// Titles: "Warnung", "Fehler", "Hinweis", "Bestätigung", "Fataler Fehler".
enum class BoxKind { Warning, Error, Information, Confirmation, FatalError };

/// Buttons, in this order when several are given: "~J~a" (cmYes), "~N~ein" (cmNo),
/// "O~K~" (cmOK), "Abbruch" (cmCancel). The first is the default button.
enum BoxButton : unsigned { mbYes = 0x01, mbNo = 0x02, mbOK = 0x04, mbCancel = 0x08 };

std::string_view BoxTitle(BoxKind kind);

/// Where a box for `text` stands on a desktop of `desktopSize`; "\r" breaks a line.
Rect MessageBoxBounds(std::string_view text, Point desktopSize);

/// Shows the box modally on the running application's desktop and returns the command
/// of the button chosen; Esc and the close icon give cmCancel. Long rows wrap. Without
/// a running application nothing is shown and the answer is cmCancel.
std::uint16_t MessageBox(std::string_view text, BoxKind kind, unsigned buttons);

}  // namespace kovran::tui
