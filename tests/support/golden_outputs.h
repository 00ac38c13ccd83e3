// The checked-in outputs of the shipped example (examples/golden/) and the byte-for-byte
// comparison of a fresh output with them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovran::test {

/// One output of the example: the switch that chooses it (none: the example's own
/// setting, PostScript) and the file it is written to beside the board.
struct GoldenOutput {
  std::string Switch;
  std::string File;
};

/// PostScript, DXF and BLD, as the README converts the example.
const std::vector<GoldenOutput>& GoldenOutputs();

/// The checked-in copy of `file` (examples/golden/`file`).
std::string GoldenFile(std::string_view file);

/// Where `actual` differs from `golden`, described for a failure message, or nullopt
/// when they are equal. The only bytes that may differ are those that hold the time of
/// the conversion: the two dates of the BLD header (named by `file`'s extension).
std::optional<std::string> GoldenMismatch(std::string_view file, std::string_view actual,
                                          std::string_view golden);

}  // namespace kovran::test
