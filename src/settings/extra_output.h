// ExtraOutput: the outputs beyond the settings' output kinds that one run may choose
// (the command line's /A), never stored in the settings.
#pragma once

#include <array>
#include <cstdint>

namespace kovran {

enum class ExtraOutput : std::uint8_t {
  None,            // the output kind of the settings
  ExtendedGerber,  // RS-274-X beside the board, NAME.GBR
  Png,             // the page as a PNG image, NAME.PNG
  Svg,             // the page as an SVG drawing, NAME.SVG
  Pdf,             // the page as a PDF document, NAME.PDF
};

/// A value letter of /A and the output it chooses.
struct ExtraOutputLetter {
  char Letter;
  ExtraOutput Output;
};

/// /AX: extended Gerber; /AN PNG, /AS SVG, /AF PDF. Any other letter chooses nothing.
inline constexpr std::array<ExtraOutputLetter, 4> kExtraOutputLetters{{{'X', ExtraOutput::ExtendedGerber},
                                                                       {'N', ExtraOutput::Png},
                                                                       {'S', ExtraOutput::Svg},
                                                                       {'F', ExtraOutput::Pdf}}};

/// The output this run writes instead of the settings' kind; None by default and again
/// after ResetSettingsAndGlobals.
extern ExtraOutput RunOutput;

}  // namespace kovran
