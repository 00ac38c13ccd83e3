// The rule every writer keeps: an aborted conversion leaves the previous output as it
// was and nothing unfinished beside it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gerber/converter.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran::test {

using ConvertStatements = std::function<std::unique_ptr<TConverter>(const std::vector<std::string>&)>;

/// Converts a board of `dCode` flashes aborted by the user in the drawing pass, and one
/// with an unknown statement, each over a previous `outputFile` in `dir`.
void ExpectAbortsLeaveThePreviousOutput(const TempDir& dir, ScriptedUI& ui, const std::string& outputFile,
                                        const std::string& dCode, const ConvertStatements& convert);

}  // namespace kovran::test
