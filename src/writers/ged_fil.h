// GED.FIL, the parameter file that tells the drawing editor which BLD file to open.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/short_string.h"

namespace kovran {

/// The one 146-byte record: string[15] the drawing's name (no directory, no
/// extension), then string[64] its directory twice. Texts are stored in code page 437.
struct TGedFil {
  ShortString<15> Name;
  ShortString<64> Directory;
  ShortString<64> DirectoryAgain;

  static constexpr std::size_t kRecordSize = 146;
  using Record = std::array<std::uint8_t, kRecordSize>;

  /// From the output file's directory (as FSplit gives it, with its trailing "/") and
  /// its name without extension. The trailing "/" is dropped unless the directory is
  /// the root itself. Both are cut to their field.
  static TGedFil ForOutput(std::string_view directory, std::string_view name);

  Record Encode() const;
  static TGedFil Decode(const Record& bytes);

  friend bool operator==(const TGedFil&, const TGedFil&) = default;
};

/// The name of the editor's program file, looked for in the program's directory.
inline constexpr std::string_view kGedProgramName = "GED.EXE";
inline constexpr std::string_view kGedFilName = "GED.FIL";

/// Writes the record as the file `path` (created or truncated). Failures are not
/// reported: the editor only misses its parameters. Returns whether it was written.
bool WriteGedFil(const std::string& path, const TGedFil& record);

}  // namespace kovran
