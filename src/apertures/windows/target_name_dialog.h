// " Name der Dcode-Tabelle " as the TOOL file commands show it: the name of the file a
// command is about to write, under the name of the file it reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

/// Shows "Lese " + `inputName` above a file-name line that proposes `proposed`, keeps
/// its entries in the history list `historyList` and completes a name typed without
/// extension with `defaultExt`. The line refuses a write-protected or uncreatable file
/// and opens the file dialog for a wildcard; an existing file passes (the command asks
/// itself). The name as the line completed it when the dialog ends with Ok; "" for
/// Abbruch, Esc or when no application runs.
std::string AskTargetName(std::string_view inputName, std::string_view proposed, std::uint16_t historyList,
                          std::string_view defaultExt);

}  // namespace kovran
