// The configuration file: one 241-byte settings record, read at start-up and
// written at the exit of an interactive run that changed the settings.
#pragma once

#include "shell/command_line.h"

namespace kovran {

/// Reads ProgramDirFile(ConfigFileName) into Settings, then runs ParseSwitches.
/// A file that cannot be opened for reading and writing (missing, write-protected,
/// not a regular file) leaves the defaults and calls BatchFail with exit code 2; a
/// file shorter than one record leaves the defaults; both keep SettingsChanged true,
/// so an interactive run writes the file at exit.
void LoadSettings(Parameters params);

/// At the exit of an interactive run with SettingsChanged: writes Settings as the
/// whole file. The record goes into a new file beside the old one, which is then
/// renamed over it, so a failed write leaves the old file as it was. A write-protected
/// file is left alone. Errors are ignored silently.
void SaveSettings();

}  // namespace kovran
