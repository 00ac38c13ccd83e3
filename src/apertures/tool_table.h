// The table file a TOOL file is converted into for one conversion, published as the
// temporary table "$KV-TEMP.COD" in the program's directory.
#pragma once

#include <string>
#include <string_view>

namespace kovran {

inline constexpr std::string_view kTempTableName = "$KV-TEMP.COD";

/// Every conversion converts its TOOL file into a hidden file of its own beside the
/// temporary table and loads it from there, so conversions running at the same time
/// with the same program directory never read each other's table. Publish then renames
/// it over the temporary table in one step: whatever stands under that name (another
/// run's table, a symbolic link, a FIFO) is replaced, never opened or followed. The
/// destructor removes a file not published.
class ConvertedToolTable {
 public:
  /// `tempName`: the temporary table, ProgramDirFile(kTempTableName).
  explicit ConvertedToolTable(std::string tempName);
  ~ConvertedToolTable();
  ConvertedToolTable(const ConvertedToolTable&) = delete;
  ConvertedToolTable& operator=(const ConvertedToolTable&) = delete;

  /// ConvertToolFile of `toolName` into a new private file. False, and nothing left
  /// behind, when that file cannot be created beside the temporary table or the TOOL
  /// file cannot be read.
  bool Convert(std::string_view toolName);
  /// The private file, once Convert succeeded: the table to load.
  const std::string& FileName() const { return privateName_; }
  /// Renames the private file over the temporary table; false (the private file then
  /// removed) when the name cannot be replaced, e.g. because a directory stands there.
  bool Publish();

 private:
  void Discard();

  std::string tempName_;
  std::string privateName_;  // empty when none is left
};

/// True when nothing stands under `name`, or a regular file that is no symbolic link:
/// the temporary table is only ever written as such.
bool IsPlainFileOrMissing(std::string_view name);

}  // namespace kovran
