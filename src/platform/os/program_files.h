// Where the program's own files live: the files it writes (settings, D-code tables, the
// temporary table) and the data it ships (the PostScript prolog, the DXF layer map).
#pragma once

#include <string>
#include <string_view>

namespace kovran {

/// The user's configuration directory for the program, "$XDG_CONFIG_HOME/kovran/" (when
/// that variable holds an absolute path), else "$HOME/.config/kovran/" (HOME, else the
/// user's home from the password database); empty when no home can be named. Not created.
std::string UserConfigDir();

/// The directory of the files the program writes, with its trailing "/": the program's
/// directory while it can be written (a build directory, a private install), else the
/// user's configuration directory (an install shared by all users), which is then
/// created with mode 0700 where missing. A directory that cannot be created is still
/// returned, so that the first write reports it by name.
std::string OwnFilesDir();

/// The installed data directory beside the program's: "<program dir>/../share/kovran/",
/// normalised, so that an install moved to another prefix finds its data.
std::string SharedDataDir();

/// The file a shipped data file is read from. A name with a directory part is used
/// unchanged; a bare name is the first that exists of: a user's copy in OwnFilesDir()
/// (only when that is not the program's directory), the program's directory,
/// SharedDataDir(). When none exists, ProgramDirFile(name), so that the error names the
/// place where the user's own copy belongs.
std::string ShippedDataFile(std::string_view name);

}  // namespace kovran
