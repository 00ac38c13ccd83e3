#include "platform/tui/key_sequences.h"

#include <vector>

namespace kovran::tui {

namespace {

// Longer than any key sequence: a stream that never ends its sequence is given up.
constexpr std::size_t kLongestSequence = 16;
// An X10 mouse report is ESC [ M and three bytes of any value.
constexpr std::size_t kX10ReportLength = 5;

constexpr DecodedSequence kIncomplete{SequenceStatus::Incomplete, kbNoKey};
constexpr DecodedSequence kUnknown{SequenceStatus::Unknown, kbNoKey};

DecodedSequence Key(KeyCode key) { return {SequenceStatus::Key, key}; }

bool IsParameter(char c) { return c >= 0x30 && c <= 0x3F; }
// rxvt ends modified keys with $ (Shift), ^ (Ctrl) or @ (Ctrl+Shift) instead of ~.
bool IsFinal(char c) { return (c >= 0x40 && c <= 0x7E) || c == '$'; }

/// The numbers of a parameter string "1;5"; empty numbers count as 1, as in ECMA-48.
/// False when it holds anything but digits and ';' (a private marker such as '<').
bool ParseNumbers(std::string_view text, std::vector<int>& numbers) {
  int value = -1;
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(value < 0 ? 1 : value);
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) return false;
    } else {
      return false;
    }
  }
  if (!text.empty()) numbers.push_back(value < 0 ? 1 : value);
  return true;
}

/// The key of ESC [ n ~: the VT220 editing keys, rxvt's Home and End and the function keys.
KeyCode TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return kbHome;
    case 2:
      return kbIns;
    case 3:
      return kbDel;
    case 4:
    case 8:
      return kbEnd;
    case 5:
      return kbPgUp;
    case 6:
      return kbPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FKey(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FKey(n - 11);
    case 23:
    case 24:
      return FKey(n - 12);
    default:
      return kbNoKey;
  }
}

/// The key of a sequence ending in a letter, in the CSI and the SS3 form alike.
KeyCode LetterKey(char final) {
  switch (final) {
    case 'A':
      return kbUp;
    case 'B':
      return kbDown;
    case 'C':
      return kbRight;
    case 'D':
      return kbLeft;
    case 'H':
      return kbHome;
    case 'F':
      return kbEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FKey(final - 'P' + 1);
    default:
      return kbNoKey;
  }
}

// rxvt: ESC [a .. ESC [d are Shift+arrows, ESC Oa .. ESC Od Ctrl+arrows.
KeyCode RxvtArrow(char final) {
  static constexpr KeyCode kArrows[4] = {kbUp, kbDown, kbRight, kbLeft};
  return final >= 'a' && final <= 'd' ? kArrows[final - 'a'] : kbNoKey;
}

}  // namespace

KeyCode XtermModifiers(int m) {
  if (m < 2 || m > 16) return kbNoKey;
  const int bits = m - 1;
  KeyCode mods = 0;
  if (bits & 1) mods |= kbShift;
  if (bits & (2 | 8)) mods |= kbAlt;
  if (bits & 4) mods |= kbCtrl;
  return mods;
}

DecodedSequence DecodeKeySequence(std::string_view text) {
  if (text.empty()) return kIncomplete;
  const char introducer = text[0];
  if (introducer != '[' && introducer != 'O') return kUnknown;
  if (text.size() > kLongestSequence) return kUnknown;

  // The linux console's F1 .. F5.
  if (text.substr(0, 2) == "[[") {
    if (text.size() < 3) return kIncomplete;
    if (text.size() > 3 || text[2] < 'A' || text[2] > 'E') return kUnknown;
    return Key(FKey(text[2] - 'A' + 1));
  }
  if (text.substr(0, 2) == "[M") return text.size() < kX10ReportLength ? kIncomplete : kUnknown;

  std::size_t end = 1;
  while (end < text.size() && IsParameter(text[end])) ++end;
  if (end == text.size()) return kIncomplete;
  const char final = text[end];
  if (!IsFinal(final) || end + 1 != text.size()) return kUnknown;
  std::vector<int> numbers;
  if (!ParseNumbers(text.substr(1, end - 1), numbers) || numbers.size() > 2) return kUnknown;

  if (introducer == '[' && (final == '~' || final == '$' || final == '^' || final == '@')) {
    if (numbers.empty()) return kUnknown;
    const KeyCode key = TildeKey(numbers[0]);
    if (key == kbNoKey) return kUnknown;
    KeyCode mods = 0;
    if (final == '$') mods = kbShift;
    if (final == '^') mods = kbCtrl;
    if (final == '@') mods = kbCtrl | kbShift;
    if (numbers.size() == 2) {
      if (final != '~' || (mods = XtermModifiers(numbers[1])) == kbNoKey) return kUnknown;
    }
    return Key(key | mods);
  }

  if (introducer == '[' && final == 'Z' && numbers.empty()) return Key(kbShiftTab);
  if (numbers.empty()) {
    if (const KeyCode arrow = RxvtArrow(final); arrow != kbNoKey)
      return Key(arrow | (introducer == '[' ? kbShift : kbCtrl));
  }
  const KeyCode key = LetterKey(final);
  if (key == kbNoKey) return kUnknown;
  // Modified forms: ESC [1;5C, and from older terminals ESC O5P.
  KeyCode mods = 0;
  if (numbers.size() == 2) {
    if (numbers[0] != 1) return kUnknown;
    mods = XtermModifiers(numbers[1]);
  } else if (numbers.size() == 1) {
    mods = XtermModifiers(numbers[0]);
  }
  if (!numbers.empty() && mods == kbNoKey) return kUnknown;
  return Key(key | mods);
}

}  // namespace kovran::tui
