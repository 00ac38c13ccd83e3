// Fuzz target: any bytes as the configuration file, read at start-up, written back at
// exit and read again. A file of at least one record gives its first 241 bytes as
// they are (reals with a zero exponent byte read as zero); a shorter one the defaults.
// Decoding what was encoded changes nothing, and the file written holds exactly the
// record that was read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/os/dos_files.h"
#include "settings/settings.h"
#include "shell/settings_file.h"
#include "ui/plain_ui.h"

namespace {

using namespace kovran;
using kovran::fuzz::AfterRoundTrip;

std::vector<std::uint8_t> Bytes(const TSettings& settings) {
  const TSettings::Record record = settings.Encode();
  return {record.begin(), record.end()};
}

// The record as a decode and encode keep it: the reals are the only fields that lose
// bytes (integers and string fields keep all of theirs, also behind a string's length).
std::vector<std::uint8_t> Kept(std::span<const std::uint8_t> record) {
  return AfterRoundTrip(record, {6, 92, 98, 110, 116, 122, 128, 142, 148, 213, 219, 225, 231});
}

void CheckLoaded(std::span<const std::uint8_t> file) {
  const std::vector<std::uint8_t> loaded = Bytes(Settings);
  if (file.size() >= TSettings::kRecordSize) {
    if (loaded != Kept(file.first(TSettings::kRecordSize)) || SettingsChanged) std::abort();
    if (GerberMask != "*" + Settings.GerberExt.Str()) std::abort();
  } else {
    if (loaded != Bytes(TSettings{}) || !SettingsChanged || GerberMask != "*.GRB") std::abort();
  }
  TSettings::Record record{};
  std::copy(loaded.begin(), loaded.end(), record.begin());
  if (Bytes(TSettings::Decode(record)) != loaded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static PlainUserInterface silent(fuzz::Nowhere());
  SetUserInterface(&silent);
  ResetSettingsAndGlobals();
  SetProgramDir(fuzz::WorkDir());
  const std::string config = fuzz::WorkDir() + "/KOVRAN.CFG";
  fuzz::WriteFile(config, data, size);

  LoadSettings({});
  CheckLoaded({data, size});
  const std::vector<std::uint8_t> loaded = Bytes(Settings);

  // An interactive run that changed the settings writes them at exit.
  SettingsChanged = true;
  SaveSettings();
  const std::vector<std::uint8_t> written = fuzz::ReadFile(config);
  if (written != loaded) std::abort();

  ResetSettingsAndGlobals();
  LoadSettings({});
  if (Bytes(Settings) != loaded || SettingsChanged) std::abort();
  SetUserInterface(nullptr);
  return 0;
}
