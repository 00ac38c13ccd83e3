// The seven option dialogs, each editing its part of the settings.
#pragma once

#include <cstdint>

namespace kovran {

/// Runs the dialog of an option command (cmOptConvert, cmOptPostScript, cmOptDxf,
/// cmOptBld, cmOptApertureFile, cmOptMisc, cmOptPlotter) modally on the desktop: its
/// controls show the settings; any end but Abbruch stores them back and marks the
/// settings changed. False for any other command.
bool RunOptionDialog(std::uint16_t command);

}  // namespace kovran
