#include "shell/command_line.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/short_string.h"
#include "platform/os/dos_files.h"
#include "settings/program_exit.h"
#include "settings/settings.h"

namespace kovran {
namespace {

constexpr std::string_view kInvalidParameters = "Ungültige Parameter";
constexpr std::string_view kNoFilesFound = "Keine Dateien gefunden";

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// The examined parameters: at most the first nine, each cut to 127 characters.
/// Only switch letters and values are upper-cased, later; names keep their case,
/// because file names on this system are case-sensitive.
template <typename Visit>
void ForEachExamined(Parameters params, Visit visit) {
  std::size_t count = std::min(params.size(), kMaxParameters);
  for (std::size_t i = 0; i < count; ++i) visit(Cut(params[i], kMaxParameterLength));
}

/// A parameter that begins with "/" is a switch, unless it reads as an absolute path:
/// longer than a one-character switch, no "=" or ":" after the letter, and a further
/// "/" in it ("/tmp/board.grb" is a file, not /T with the name "p/board.grb").
bool IsSwitch(std::string_view param) {
  if (param.empty() || param[0] != '/') return false;
  bool namedSwitch = param.size() > 2 && (param[2] == '=' || param[2] == ':');
  return param.size() <= 3 || namedSwitch || param.find('/', 1) == std::string_view::npos;
}

/// The switch letter, upper-cased; 0 for a lone "/".
char SwitchLetter(std::string_view param) { return param.size() > 1 ? UpperLetter(param[1]) : '\0'; }

/// The name of /C, /D and /T: the third character is skipped (/C=NAME, /C:NAME).
std::string SwitchName(std::string_view param) {
  return Cut(param.size() > 3 ? param.substr(3) : std::string_view{}, kMaxFileName);
}

/// A one-character switch: its value letter selects the bits it writes into Field
/// under Mask; any other value, or none, changes nothing.
struct ValueSwitch {
  char Letter;
  std::uint16_t TSettings::*Field;
  std::uint16_t Mask;
  std::string_view Values;
  std::array<std::uint16_t, 4> Bits;  // Bits[i] for Values[i]
};

constexpr std::array<ValueSwitch, 5> kValueSwitches{{
    {'K', &TSettings::OutputKind, 0xFFFF, "PGD", {0, 1, 2}},  // G is DXF, D is BLD
    {'O', &TSettings::ToolFormat, 0xFFFF, "2+5-", {1, 1, 2, 0}},
    {'I', &TSettings::PsOptions, 0x0001, "+-", {0x0001, 0}},  // inverse
    {'S', &TSettings::PsOptions, 0x0002, "+-", {0x0002, 0}},  // mirrored
    {'Z', &TSettings::PsAlign, 0xFFFF, "+-", {1, 0}},         // centred
}};

void ApplyValueSwitch(const ValueSwitch& rule, std::string_view param) {
  if (param.size() < 3) return;
  std::size_t index = rule.Values.find(UpperLetter(param[2]));
  if (index == std::string_view::npos) return;
  std::uint16_t& field = Settings.*rule.Field;
  field = static_cast<std::uint16_t>((field & ~rule.Mask) | rule.Bits[index]);
}

void ApplySwitch(std::string_view param) {
  char letter = SwitchLetter(param);
  switch (letter) {
    case 'C':  // taken by ScanConfigSwitch
      return;
    case 'D':
      Settings.ApertureFileName = SwitchName(param);
      return;
    case 'T':
      ToolFileName = SwitchName(param);
      return;
    default:
      break;
  }
  for (const ValueSwitch& rule : kValueSwitches) {
    if (rule.Letter == letter) return ApplyValueSwitch(rule, param);
  }
  BatchFail(1, kInvalidParameters);
}

void TakeFileMask(std::string_view param) {
  if (!BatchFileMask.empty()) BatchFail(1, kInvalidParameters);
  BatchFileMask = Cut(param, kMaxFileName);
  // Attribute 0: normal files only, no hidden, system or directory entries.
  if (FindFiles(BatchFileMask, 0).empty()) BatchFail(1, kNoFilesFound);
}

}  // namespace

void CheckProcessor() {}

void ScanConfigSwitch(Parameters params) {
  BatchMode = !params.empty();
  ForEachExamined(params, [](const std::string& param) {
    if (IsSwitch(param) && SwitchLetter(param) == 'C') ConfigFileName = SwitchName(param);
  });
}

void ParseSwitches(Parameters params) {
  if (!BatchMode) return;
  ForEachExamined(params, [](const std::string& param) {
    if (IsSwitch(param)) {
      ApplySwitch(param);
    } else {
      TakeFileMask(param);
    }
  });
  BatchMode = !BatchFileMask.empty();
}

void WriteExitReport(std::FILE* out) {
  if (!BatchMode || ExitMessage.empty()) return;
  std::fprintf(out, "\nFehler :\n%s\n", ExitMessage.c_str());
  std::fflush(out);
}

}  // namespace kovran
