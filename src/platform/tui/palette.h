// The colours of every part of the screen, for the colour, black-and-white and
// monochrome screen modes.
#pragma once

#include <cstdint>

#include "platform/tui/screen_buffer.h"

namespace kovran::tui {

/// Screen modes: the low three bits are 7 on a monochrome display; bit 0 tells colour
/// (set) from black-and-white (clear) on the others.
inline constexpr int smBW80 = 2;
inline constexpr int smCO80 = 3;
inline constexpr int smMono = 7;

/// The colour families of windows: dialogs are grey, ordinary windows blue.
enum class Scheme : std::uint8_t { Blue, Cyan, Gray };

enum class Role : std::uint8_t {
  // Parts of the application.
  Background,
  Shadow,
  MenuNormal,
  MenuDisabled,
  MenuShortcut,
  MenuSelected,
  MenuSelectedDisabled,
  MenuSelectedShortcut,
  // Parts of a window, coloured by its scheme.
  FramePassive,
  FrameActive,
  FrameIcon,
  ScrollBarPage,
  ScrollBarControls,
  ScrollerNormal,
  ScrollerHighlight,
  StaticText,
  LabelNormal,
  LabelSelected,
  LabelShortcut,
  ButtonNormal,
  ButtonDefault,
  ButtonSelected,
  ButtonDisabled,
  ButtonShortcut,
  ButtonShadow,
  ClusterNormal,
  ClusterSelected,
  ClusterShortcut,
  ClusterDisabled,
  InputNormal,
  InputSelected,
  InputArrows,
  HistoryArrow,
  HistorySides,
  ListNormal,
  ListFocused,
  ListSelected,
  ListDivider,
  InfoPane,
};

/// The attribute of a role in a screen mode; window roles take the scheme's colours.
Attr ColorOf(int screenMode, Scheme scheme, Role role);

}  // namespace kovran::tui
