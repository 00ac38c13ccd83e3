// Decoding of the escape sequences that terminals and multiplexers send for special keys.
#pragma once

#include <string_view>

#include "platform/tui/keys.h"

namespace kovran::tui {

/// What the characters after an Esc are: a whole key, the start of one, or no key at all.
enum class SequenceStatus { Key, Incomplete, Unknown };

struct DecodedSequence {
  SequenceStatus status = SequenceStatus::Unknown;
  KeyCode key = kbNoKey;  // set when status is Key
};

/// Decodes `text`, the characters that followed an Esc, whatever the terminal
/// description says: the VT220 keys (ESC [1~ .. ESC [24~, with xterm's ";m" modifiers
/// and rxvt's $ ^ @ endings), xterm's cursor and function keys in both the CSI and the
/// SS3 form (ESC [H, ESC OF, ESC [1;5C, ESC OP) and the linux console's ESC [[A .. ESC [[E.
/// A complete sequence that names no key (a mouse report, a keypad 5) is Unknown, so
/// that its characters never arrive as text.
DecodedSequence DecodeKeySequence(std::string_view text);

/// The modifiers of xterm's modifier parameter m: 1 + (Shift 1, Alt 2, Ctrl 4), Meta
/// (8) counted as Alt; kbNoKey for a value that is no modifier parameter.
KeyCode XtermModifiers(int m);

}  // namespace kovran::tui
