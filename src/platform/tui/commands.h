// The layer's own command codes. Programs number their commands outside these values.
#pragma once

#include <cstdint>

namespace kovran::tui {

// Commands.
inline constexpr std::uint16_t cmValid = 0;  // the check before a view is run
inline constexpr std::uint16_t cmQuit = 1;
inline constexpr std::uint16_t cmMenu = 3;
inline constexpr std::uint16_t cmClose = 4;
inline constexpr std::uint16_t cmZoom = 5;
inline constexpr std::uint16_t cmResize = 6;  // move the window with the keyboard
inline constexpr std::uint16_t cmNext = 7;
inline constexpr std::uint16_t cmPrev = 8;
inline constexpr std::uint16_t cmHelp = 9;
inline constexpr std::uint16_t cmOK = 10;
inline constexpr std::uint16_t cmCancel = 11;
inline constexpr std::uint16_t cmYes = 12;
inline constexpr std::uint16_t cmNo = 13;
inline constexpr std::uint16_t cmDefault = 14;  // broadcast: Enter pressed; the default button answers

// Broadcasts.
inline constexpr std::uint16_t cmCommandSetChanged = 52;
inline constexpr std::uint16_t cmScrollBarChanged = 53;  // info: the scroll bar
inline constexpr std::uint16_t cmListItemSelected = 56;  // info: the list viewer
inline constexpr std::uint16_t cmRecordHistory = 60;     // history buttons store their line's text

// The file and change-directory dialogs.
inline constexpr std::uint16_t cmFileOpen = 800;
inline constexpr std::uint16_t cmFileReplace = 801;
inline constexpr std::uint16_t cmFileClear = 802;
inline constexpr std::uint16_t cmDirChange = 804;
inline constexpr std::uint16_t cmDirRevert = 805;
inline constexpr std::uint16_t cmFileFocused = 806;        // broadcast, info: the focused entry
inline constexpr std::uint16_t cmFileDoubleClicked = 807;  // broadcast, info: the entry

}  // namespace kovran::tui
