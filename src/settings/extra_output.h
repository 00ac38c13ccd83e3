// ExtraOutput: the outputs beyond the settings' output kinds that one run may choose
// (the command line's /A), never stored in the settings.
#pragma once

#include <array>
#include <cstdint>

namespace kovran {

enum class ExtraOutput : std::uint8_t {
  None,            // the output kind of the settings
  ExtendedGerber,  // RS-274-X beside the board, NAME.GBR
};

/// A value letter of /A and the output it chooses.
struct ExtraOutputLetter {
  char Letter;
  ExtraOutput Output;
};

/// /AX: extended Gerber. Any other letter chooses nothing.
inline constexpr std::array<ExtraOutputLetter, 1> kExtraOutputLetters{{{'X', ExtraOutput::ExtendedGerber}}};

/// The output this run writes instead of the settings' kind; None by default and again
/// after ResetSettingsAndGlobals.
extern ExtraOutput RunOutput;

}  // namespace kovran
