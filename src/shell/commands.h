// The command codes of the application: the platform's own commands it uses and the
// program's commands of the menus, the status line and the dispatch.
#pragma once

#include <cstdint>

#include "platform/tui/commands.h"

namespace kovran {

// The platform's commands keep their platform names and numbers.
using tui::cmClose;   // 4: close the active window (a panel board: take it off)
using tui::cmMenu;    // 3: open the menu bar
using tui::cmNext;    // 7: select the next window
using tui::cmQuit;    // 1: end the program
using tui::cmResize;  // 6: in a panel window, move the board
using tui::cmZoom;    // 5: in a panel window, turn the board

inline constexpr std::uint16_t cmPanelConvert = 101;  // convert a Gerber file as a panel piece
inline constexpr std::uint16_t cmPanelOutput = 102;   // output the panel as PostScript
inline constexpr std::uint16_t cmPanelTest = 103;     // output the panel as a test on A4
inline constexpr std::uint16_t cmPanelPlace = 104;    // place a converted piece on the panel
inline constexpr std::uint16_t cmPanelReset = 105;    // discard the panel and all pieces

inline constexpr std::uint16_t cmInformation = 2000;
inline constexpr std::uint16_t cmChangeDir = 2001;
inline constexpr std::uint16_t cmVideoMode = 2002;
inline constexpr std::uint16_t cmDosShell = 2003;

inline constexpr std::uint16_t cmConvert = 3000;
inline constexpr std::uint16_t cmOptConvert = 3001;       // " Konversion "
inline constexpr std::uint16_t cmOptPostScript = 3002;    // " PostScript "
inline constexpr std::uint16_t cmOptDxf = 3003;           // " DXF-Dateien "
inline constexpr std::uint16_t cmOptBld = 3004;           // " GEDDY-Dateien "
inline constexpr std::uint16_t cmOptApertureFile = 3005;  // " Name der Dcode-Tabelle "
inline constexpr std::uint16_t cmOptMisc = 3007;          // " Sonstiges "
inline constexpr std::uint16_t cmReadTool = 3008;
inline constexpr std::uint16_t cmWriteTool = 3009;
inline constexpr std::uint16_t cmShowApertures = 3010;
inline constexpr std::uint16_t cmOptPlotter = 3011;      // "Belichter-Korrektur"
inline constexpr std::uint16_t cmConvertGerberX = 3012;  // convert a Gerber file to extended Gerber
inline constexpr std::uint16_t cmPreview = 3013;         // the preview window of a Gerber file

// History lists of the input lines.
inline constexpr std::uint16_t kChangeDirHistory = 1;
inline constexpr std::uint16_t kApertureFileHistory = 3;

}  // namespace kovran
