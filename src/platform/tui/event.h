// Events: keys, pasted text, mouse, commands and broadcasts, as the views receive them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tui/geometry.h"
#include "platform/tui/keys.h"

namespace kovran::tui {

enum EventKind : std::uint16_t {
  evNothing = 0,
  evMouseDown = 0x0001,
  evMouseUp = 0x0002,
  evMouseMove = 0x0004,   // the mouse moved with a button held down
  evMouseWheel = 0x0008,  // the wheel turned over a view; only views that ask for it get it
  evKeyDown = 0x0010,
  evPaste = 0x0020,  // a pasted text, delivered whole
  evCommand = 0x0100,
  evBroadcast = 0x0200,
  evResize = 0x1000,  // the terminal changed its size; handled by the application
};

// Masks for a view's interest and for the routing of an event.
inline constexpr std::uint16_t evMouse = evMouseDown | evMouseUp | evMouseMove | evMouseWheel;
inline constexpr std::uint16_t evKeyboard = evKeyDown | evPaste;
inline constexpr std::uint16_t evMessage = evCommand | evBroadcast;

inline constexpr std::uint8_t mbLeftButton = 1;
inline constexpr std::uint8_t mbRightButton = 2;

struct Event {
  std::uint16_t what = evNothing;

  // evKeyDown: the key; ch is the character typed when the key is a printable
  // character without Alt or Ctrl, else 0.
  KeyCode key = kbNoKey;
  char32_t ch = 0;

  // Mouse events: the position in screen coordinates.
  Point where;
  std::uint8_t buttons = 0;
  bool doubleClick = false;
  int wheel = 0;  // evMouseWheel: notches turned, negative away from the user (upwards)

  // evCommand, evBroadcast: the command and a pointer that the sender chose.
  std::uint16_t command = 0;
  void* info = nullptr;

  // evPaste: the text as pasted (it may hold control characters).
  std::string text;

  static Event Key(KeyCode key, char32_t ch = 0) {
    Event e;
    e.what = evKeyDown;
    e.key = key;
    e.ch = ch;
    return e;
  }
  static Event Command(std::uint16_t command, void* info = nullptr) {
    Event e;
    e.what = evCommand;
    e.command = command;
    e.info = info;
    return e;
  }
  static Event Broadcast(std::uint16_t command, void* info = nullptr) {
    Event e = Command(command, info);
    e.what = evBroadcast;
    return e;
  }
  static Event Mouse(std::uint16_t what, Point where, bool doubleClick = false) {
    Event e;
    e.what = what;
    e.where = where;
    e.buttons = what == evMouseUp ? 0 : mbLeftButton;
    e.doubleClick = doubleClick;
    return e;
  }
  static Event Wheel(Point where, int notches) {
    Event e;
    e.what = evMouseWheel;
    e.where = where;
    e.wheel = notches;
    return e;
  }
};

}  // namespace kovran::tui
