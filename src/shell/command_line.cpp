#include "shell/command_line.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/short_string.h"
#include "platform/os/dos_files.h"
#include "settings/extra_output.h"
#include "settings/program_exit.h"
#include "settings/settings.h"

namespace kovran {
namespace {

constexpr std::string_view kInvalidParameters = "Ungültige Parameter";
constexpr std::string_view kNoFilesFound = "Keine Dateien gefunden";

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// A parameter that begins with "--" is a long option, never a file mask.
bool IsLongOption(std::string_view param) { return param.starts_with("--"); }

/// The long option in upper case: options are read without regard to case, as switches are.
std::string UpperOption(std::string_view param) {
  std::string upper(param);
  for (char& c : upper) c = UpperLetter(c);
  return upper;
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

/// /A: the output of this run beyond the output kinds; any other value changes nothing.
void ApplyExtraOutputSwitch(std::string_view param) {
  if (param.size() < 3) return;
  for (const ExtraOutputLetter& value : kExtraOutputLetters) {
    if (value.Letter == UpperLetter(param[2])) RunOutput = value.Output;
  }
}

void ApplySwitch(std::string_view param) {
  char letter = SwitchLetter(param);
  switch (letter) {
    case 'A':
      ApplyExtraOutputSwitch(param);
      return;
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

/// --help and --version end the run before this pass (InformationText); every other
/// long option is unknown.
void ApplyLongOption(std::string_view param) {
  const std::string option = UpperOption(param);
  if (option == "--HELP" || option == "--VERSION") return;
  BatchFail(1, kInvalidParameters);
}

/// Each file argument is taken whole: a path cut short would name another file.
void TakeFileMask(std::string_view param) {
  BatchFileArguments.emplace_back(param);
  // Attribute 0: normal files only, no hidden, system or directory entries.
  if (FindFiles(param, 0).empty()) BatchFail(1, kNoFilesFound);
}

constexpr std::string_view kUsage =
    "Aufruf: kovran [Schalter] [GERBERDATEI ...]\n"
    "\n"
    "Mit Gerber-Dateien (Platzhalter * und ? erlaubt) wird jede passende Datei mit den\n"
    "aktuellen Einstellungen konvertiert, jede einmal, in der angegebenen Reihenfolge;\n"
    "danach endet das Programm. Ohne Gerber-Datei läuft es interaktiv (im Terminal).\n"
    "Schalter gelten für den ganzen Lauf, auch zwischen den Dateinamen:\n"
    "\n"
    "  /C=NAME              Konfigurationsdatei (Vorgabe KOVRAN.CFG beim Programm)\n"
    "  /D=NAME              eigene D-Code-Datei\n"
    "  /T=NAME              TOOL-Datei für die Stapelkonversion\n"
    "  /KP /KG /KD          Ausgabe: PostScript, DXF, BLD\n"
    "  /AX                  Ausgabe für diesen Lauf: Gerber-X (RS-274-X), NAME.GBR\n"
    "  /AN /AS /AF          Ausgabe für diesen Lauf: Bild der Seite als PNG, SVG, PDF\n"
    "  /O2 /O+ /O5 /O-      TOOL-Dateiformat: vor 2.5, ab 2.5, keines\n"
    "  /I+ /I-              PostScript invertiert ein, aus\n"
    "  /S+ /S-              PostScript gespiegelt ein, aus\n"
    "  /Z+ /Z-              Seite zentriert, linksbündig\n"
    "  --help               diese Hilfe\n"
    "  --version            Programmname und Version\n"
    "\n"
    "Das dritte Zeichen eines Namensschalters wird übersprungen (/C= oder /C:).\n"
    "Rückgabewerte: 0 fertig, 1 ungültige Parameter oder keine passende Datei,\n"
    "2 Konfigurationsdatei fehlt, 3 TOOL-Datei nicht lesbar, 4 eine Konversion\n"
    "abgebrochen, 5 nicht genug Speicher außerhalb einer Konversion; im\n"
    "Stapelbetrieb folgt der Grund nach \"Fehler :\".\n";

}  // namespace

void CheckProcessor() {}

std::optional<std::string> InformationText(Parameters params) {
  for (const std::string& param : params) {
    if (!IsLongOption(param)) continue;
    const std::string option = UpperOption(param);
    if (option == "--HELP") return std::string(kUsage);
    if (option == "--VERSION") return std::string("kovran ") + KOVRAN_VERSION + "\n";
  }
  return std::nullopt;
}

void ScanConfigSwitch(Parameters params) {
  BatchMode = !params.empty();
  for (const std::string& param : params) {
    if (IsSwitch(param) && SwitchLetter(param) == 'C') ConfigFileName = SwitchName(param);
  }
}

void ParseSwitches(Parameters params) {
  if (!BatchMode) return;
  for (const std::string& param : params) {
    if (IsLongOption(param)) {
      ApplyLongOption(param);
    } else if (IsSwitch(param)) {
      ApplySwitch(param);
    } else {
      TakeFileMask(param);
    }
  }
  BatchMode = !BatchFileArguments.empty();
}

void WriteExitReport(std::FILE* out) {
  if (!BatchMode || ExitMessage.empty()) return;
  std::fprintf(out, "\nFehler :\n%s\n", ExitMessage.c_str());
  std::fflush(out);
}

}  // namespace kovran
