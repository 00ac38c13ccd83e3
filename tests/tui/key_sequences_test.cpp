// The key sequences of common terminals and multiplexers, decoded whatever the
// terminal description lists; sequences that name no key are never text.
#include "platform/tui/key_sequences.h"

#include <gtest/gtest.h>

#include <string>

namespace kovran::tui {
namespace {

TEST(DecodeKeySequence, TheKeysOfCommonTerminals) {
  struct Row {
    const char* text;  // what follows the Esc
    KeyCode key;
  };
  const Row rows[] = {
      // VT220 editing keys, as tmux and screen send them, and rxvt's Home and End.
      {"[1~", kbHome},
      {"[2~", kbIns},
      {"[3~", kbDel},
      {"[4~", kbEnd},
      {"[5~", kbPgUp},
      {"[6~", kbPgDn},
      {"[7~", kbHome},
      {"[8~", kbEnd},
      // xterm's Home and End in the normal and the application cursor mode.
      {"[H", kbHome},
      {"[F", kbEnd},
      {"OH", kbHome},
      {"OF", kbEnd},
      {"[A", kbUp},
      {"OB", kbDown},
      {"[C", kbRight},
      {"OD", kbLeft},
      // Function keys: xterm's SS3 F1 .. F4, the VT220 numbers, the linux console.
      {"OP", FKey(1)},
      {"OQ", FKey(2)},
      {"OR", FKey(3)},
      {"OS", FKey(4)},
      {"[11~", FKey(1)},
      {"[14~", FKey(4)},
      {"[15~", FKey(5)},
      {"[17~", FKey(6)},
      {"[21~", FKey(10)},
      {"[23~", FKey(11)},
      {"[24~", FKey(12)},
      {"[[A", FKey(1)},
      {"[[B", FKey(2)},
      {"[[C", FKey(3)},
      {"[[D", FKey(4)},
      {"[[E", FKey(5)},
      // Modifiers: xterm's parameter, rxvt's endings, Shift+Tab.
      {"[1;5H", CtrlKey(kbHome)},
      {"[1;2F", ShiftKey(kbEnd)},
      {"[1;3C", AltKey(kbRight)},
      {"[1;5P", CtrlKey(FKey(1))},
      {"[1;2R", ShiftKey(FKey(3))},
      {"O5P", CtrlKey(FKey(1))},
      {"[15;5~", CtrlKey(FKey(5))},
      {"[3;2~", ShiftKey(kbDel)},
      {"[24;6~", FKey(12) | kbCtrl | kbShift},
      {"[5;7~", kbPgUp | kbCtrl | kbAlt},
      {"[2;9~", AltKey(kbIns)},  // Meta counts as Alt
      {"[7$", ShiftKey(kbHome)},
      {"[8^", CtrlKey(kbEnd)},
      {"[3@", kbDel | kbCtrl | kbShift},
      {"[a", ShiftKey(kbUp)},
      {"Od", CtrlKey(kbLeft)},
      {"[Z", kbShiftTab},
  };
  for (const Row& row : rows) {
    const DecodedSequence decoded = DecodeKeySequence(row.text);
    EXPECT_EQ(decoded.status, SequenceStatus::Key) << "ESC " << row.text;
    EXPECT_EQ(decoded.key, row.key) << "ESC " << row.text;
  }
}

TEST(DecodeKeySequence, EveryBeginningOfAKeyAsksForMore) {
  for (const char* whole : {"[1~", "[15;5~", "[[A", "OP", "[1;5H", "O5P", "[7$"}) {
    const std::string text = whole;
    for (std::size_t length = 1; length < text.size(); ++length)
      EXPECT_EQ(DecodeKeySequence(text.substr(0, length)).status, SequenceStatus::Incomplete)
          << "ESC " << text.substr(0, length) << " of ESC " << text;
  }
}

TEST(DecodeKeySequence, SequencesThatNameNoKeyAreDroppedWhole) {
  struct Row {
    const char* text;
    SequenceStatus status;
  };
  const Row rows[] = {
      {"[9~", SequenceStatus::Unknown},       // no key of that number
      {"[16~", SequenceStatus::Unknown},      // the gap between F5 and F6
      {"[E", SequenceStatus::Unknown},        // the keypad 5
      {"OE", SequenceStatus::Unknown},        //
      {"[I", SequenceStatus::Unknown},        // focus reports
      {"[<0;3;4M", SequenceStatus::Unknown},  // an SGR mouse report
      {"[M", SequenceStatus::Incomplete},     // an X10 mouse report takes three bytes more
      {"[M !!", SequenceStatus::Unknown},     //
      {"[[F", SequenceStatus::Unknown},       // the linux console has five of these
      {"[1;1H", SequenceStatus::Unknown},     // 1 is no modifier parameter
      {"[1;99H", SequenceStatus::Unknown},
      {"[2;5;5~", SequenceStatus::Unknown},
      {"[7$x", SequenceStatus::Unknown},  // more after the end
      {"[?1h", SequenceStatus::Unknown},
      {"[1234567890123456~", SequenceStatus::Unknown},
      {"[;;;;;;;;;;;;;;;;;", SequenceStatus::Unknown},  // a sequence that never ends is given up
      {"x", SequenceStatus::Unknown},                   // Alt+x is no sequence
  };
  for (const Row& row : rows) {
    const DecodedSequence decoded = DecodeKeySequence(row.text);
    EXPECT_EQ(decoded.status, row.status) << "ESC " << row.text;
    EXPECT_EQ(decoded.key, kbNoKey) << "ESC " << row.text;
  }
}

}  // namespace
}  // namespace kovran::tui
