// Key codes of key events: a typed character, or a special key, with modifier bits.
#pragma once

#include <cstdint>

#include "platform/tui/text.h"

namespace kovran::tui {

/// A key code is a character (below kbSpecial) or a special key, or'ed with the
/// modifiers that the terminal reported. A plain typed character carries no modifier
/// (Shift is part of the character); Alt and Ctrl combinations carry the folded
/// (lower-case) character, so AltKey('E') == AltKey('e').
using KeyCode = std::uint32_t;

inline constexpr KeyCode kbShift = 1u << 24;
inline constexpr KeyCode kbCtrl = 1u << 25;
inline constexpr KeyCode kbAlt = 1u << 26;
inline constexpr KeyCode kbModifiers = kbShift | kbCtrl | kbAlt;

inline constexpr KeyCode kbSpecial = 0x110000;
inline constexpr KeyCode kbNoKey = 0;
inline constexpr KeyCode kbEsc = kbSpecial + 1;
inline constexpr KeyCode kbEnter = kbSpecial + 2;
inline constexpr KeyCode kbTab = kbSpecial + 3;
inline constexpr KeyCode kbBack = kbSpecial + 4;
inline constexpr KeyCode kbUp = kbSpecial + 5;
inline constexpr KeyCode kbDown = kbSpecial + 6;
inline constexpr KeyCode kbLeft = kbSpecial + 7;
inline constexpr KeyCode kbRight = kbSpecial + 8;
inline constexpr KeyCode kbHome = kbSpecial + 9;
inline constexpr KeyCode kbEnd = kbSpecial + 10;
inline constexpr KeyCode kbPgUp = kbSpecial + 11;
inline constexpr KeyCode kbPgDn = kbSpecial + 12;
inline constexpr KeyCode kbIns = kbSpecial + 13;
inline constexpr KeyCode kbDel = kbSpecial + 14;
inline constexpr KeyCode kbF1 = kbSpecial + 0x100;  // kbF1 + n - 1 is Fn

constexpr KeyCode FKey(int n) { return kbF1 + static_cast<KeyCode>(n - 1); }
constexpr KeyCode ShiftKey(KeyCode key) { return key | kbShift; }
constexpr KeyCode CtrlKey(KeyCode key) {
  return (key < kbSpecial ? static_cast<KeyCode>(FoldCase(static_cast<char32_t>(key))) : key) | kbCtrl;
}
constexpr KeyCode AltKey(KeyCode key) {
  return (key < kbSpecial ? static_cast<KeyCode>(FoldCase(static_cast<char32_t>(key))) : key) | kbAlt;
}
constexpr KeyCode BaseKey(KeyCode key) { return key & ~kbModifiers; }

inline constexpr KeyCode kbShiftTab = kbShift | kbTab;
inline constexpr KeyCode kbF2 = FKey(2);
inline constexpr KeyCode kbF3 = FKey(3);
inline constexpr KeyCode kbF4 = FKey(4);
inline constexpr KeyCode kbF5 = FKey(5);
inline constexpr KeyCode kbF6 = FKey(6);
inline constexpr KeyCode kbF8 = FKey(8);
inline constexpr KeyCode kbF9 = FKey(9);
inline constexpr KeyCode kbF10 = FKey(10);

}  // namespace kovran::tui
