/*
 * Checks typed text when a dialog wants to end, and turns it into numbers or a usable file name.
 * Each Valid lets cancel and cmValid through to the base class; otherwise it tests its own rule
 * first and asks the base class only after that passes. Character filters limit what can be typed
 * in the number lines, but the parsers decide whether the whole text is a number. The file name
 * line goes further: it may open a dialog, complete the name and try the target on disk.
 */
#include "ui/windows/validated_input_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "core/number_text.h"
#include "core/real48.h"
#include "files/file_access.h"
#include "platform/os/dos_files.h"
#include "platform/tui/application.h"
#include "platform/tui/commands.h"
#include "platform/tui/file_dialog.h"
#include "platform/tui/text.h"
#include "ui/user_interface.h"

namespace kovran {

namespace {

// Without this a dialog holding bad text could not be cancelled.
bool ChecksSkipped(std::uint16_t command) { return command == tui::cmCancel || command == tui::cmValid; }

// Focuses the line, shows the error box and selects the whole text for retyping.
bool Refuse(tui::InputLine& line, std::string_view text, bool selectAll) {
  // Returns false in every case, so that a check can refuse with a single return statement.
  line.Focus();
  ErrorBox(text);
  if (selectAll) line.SelectAll(true);
  return false;
}

// Looks at one character without its position, so "5-3" can be typed and is left for ParseInt to
// reject.
bool IsIntegerCharacter(char32_t ch) { return ch == U'-' || (ch >= U'0' && ch <= U'9'); }
bool IsRealCharacter(char32_t ch) { return IsIntegerCharacter(ch) || ch == U'.' || ch == U'E' || ch == U'e'; }

// The text with an empty one read as "0", as the number lines take it.
std::string NumberText(const tui::InputLine& line) {
  std::string text = line.Text();
  return text.empty() ? "0" : text;
}

// The whole text has to be used up: "12-3" stops at the second "-" and fails, and 3000000000 fails
// as out of range.
bool ParseInt(const std::string& text, std::int32_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// A decimal number as the real line takes it: an optional "-", digits with at most one
// point, an optional exponent; within the range of the six-byte real.
bool ParseReal(const std::string& text, double& value) {
  // With "-1.5E-3" the scan starts at 1, takes "1.5" up to the E, skips the exponent's minus and
  // needs at least one digit after it. ".5" and "5." pass; "-", "." and "1E" do not.
  std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
  bool digits = false;
  bool point = false;
  for (; i < text.size() && text[i] != 'E' && text[i] != 'e'; ++i) {
    if (text[i] == '.' && !point) {
      point = true;
    } else if (text[i] >= '0' && text[i] <= '9') {
      digits = true;
    } else {
      return false;
    }
  }
  if (!digits) return false;
  if (i < text.size()) {
    ++i;
    if (i < text.size() && text[i] == '-') ++i;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
      if (text[i] < '0' || text[i] > '9') return false;
  }
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // refuse a good number. 1E39 fits a double and is stopped by kLargestReal instead.
  errno = 0;
  value = std::strtod(text.c_str(), nullptr);
  constexpr double kLargestReal = 1.7014118346e38;
  return errno != ERANGE && value >= -kLargestReal && value <= kLargestReal;
}

}  // namespace

bool TNonEmptyInputLine::Valid(std::uint16_t command) {
  if (!ChecksSkipped(command) && Text().empty()) return Refuse(*this, "Leereingabe nicht möglich.", false);
  return InputLine::Valid(command);
}

TIntInputLine::TIntInputLine(const tui::Rect& bounds, int maxLength, std::int32_t min, std::int32_t max)
    : InputLine(bounds, maxLength), min_(min), max_(max) {
  SetCharFilter(IsIntegerCharacter);
}

std::int32_t TIntInputLine::Value() const {
  std::int32_t value = 0;
  // The parser may have stored a leading number before failing, as 12 for "12-3", so the result
  // counts only on success.
  return ParseInt(NumberText(*this), value) ? value : 0;
}

void TIntInputLine::SetValue(std::int32_t value) { SetText(std::to_string(value)); }

bool TIntInputLine::Valid(std::uint16_t command) {
  if (ChecksSkipped(command)) return InputLine::Valid(command);
  std::int32_t value = 0;
  if (!ParseInt(NumberText(*this), value))
    return Refuse(*this, "Bitte geben Sie eine ganzzahligen Wert ein !", true);
  // Both bounds are themselves allowed.
  if (value < min_ || value > max_)
    return Refuse(*this, FormatMessage("Wert muß im Bereich %D bis %D liegen.", min_, max_), true);
  return InputLine::Valid(command);
}

// Each bound moves outward whatever its sign: a min of 5 becomes 4.99999995 and a min of -5
// becomes -5.00000005, while 0 stays 0. The message text is cut to 40 characters in decoded form,
// so that the cut cannot split a multi-byte character.
TRealInputLine::TRealInputLine(const tui::Rect& bounds, int maxLength, double min, double max)
    : InputLine(bounds, maxLength),
      min_(min > 0 ? min * 0.99999999 : min * 1.00000001),
      max_(max > 0 ? max * 1.00000001 : max * 0.99999999),
      range_(tui::Encode(tui::Decode(RealText(min) + " bis " + RealText(max) + " liegen.").substr(0, 40))) {
  SetCharFilter(IsRealCharacter);
}

// The bounds are not tested here; a number outside them is returned as it is.
double TRealInputLine::Value() const {
  double value = 0;
  if (!ParseReal(NumberText(*this), value)) return 0;
  // A setting holds a six-byte real: the value it gets is the one a load of the
  // saved settings gives back, so a run after the dialog computes what a later one does.
  return DecodeReal48(EncodeReal48(value).data());
}

void TRealInputLine::SetValue(double value) { SetText(RealText(value)); }

bool TRealInputLine::Valid(std::uint16_t command) {
  if (ChecksSkipped(command)) return InputLine::Valid(command);
  double value = 0;
  if (!ParseReal(NumberText(*this), value))
    return Refuse(*this, "Bitte geben Sie eine Fließkommazahl ein !", true);
  // Compares the number as typed, before the rounding to six bytes that Value applies.
  if (value < min_ || value > max_) return Refuse(*this, "Wert muß im Bereich " + range_, true);
  return InputLine::Valid(command);
}

TFileNameInputLine::TFileNameInputLine(const tui::Rect& bounds, int maxLength, std::uint16_t historyId,
                                       bool acceptExisting, std::string defaultExt)
    : InputLine(bounds, maxLength),
      historyId_(historyId),
      acceptExisting_(acceptExisting),
      defaultExt_(std::move(defaultExt)) {}

// On cancel, or without an application to run the dialog, the text stays as it was; Valid
// therefore looks at the text again instead of using the result.
bool TFileNameInputLine::ChooseInDialog() {
  tui::Application* app = App();
  if (app == nullptr) return false;
  tui::FileDialog dialog("*" + defaultExt_, "Wähle Dateinamen", "~N~ame", tui::fdOpenButton, historyId_);
  if (app->ExecView(dialog) == tui::cmCancel) return false;
  SetText(dialog.FileName());
  return true;
}

bool TFileNameInputLine::ProbeTarget(const std::string& path) {
  switch (ProbeFile(path, FileAccess::ReadWrite)) {
    case 0:
      if (acceptExisting_) return true;
      if (UI().MessageBox("Datei " + path + "\rexistiert bereits \rÜberschreiben ?", MessageKind::Warning,
                          mbYes | mbNo) == cmYes)
        return true;
      Focus();
      SelectAll(true);
      return false;
    case EACCES:
      return Refuse(*this, "Datei " + path + "\rist schreibgeschützt.", false);
    default:
      break;
  }
  // Creating the file, and removing it again, is the one sure test that it can be made.
  const int fd = OpenFile(path, O_WRONLY | O_CREAT | O_EXCL);
  // O_EXCL makes the open fail if the name exists by now, so the file removed below is one that
  // this call created.
  if (fd < 0) return Refuse(*this, "Datei " + path + "\rkann nicht angelegt werden.", false);
  ::close(fd);
  ::unlink(path.c_str());
  return true;
}

bool TFileNameInputLine::Valid(std::uint16_t command) {
  if (ChecksSkipped(command)) return InputLine::Valid(command);
  auto wildcard = [this] { return Text().find_first_of("*?") != std::string::npos; };
  if (Text().empty() || wildcard()) ChooseInDialog();
  if (Text().empty()) return Refuse(*this, "Dateiname muß angegeben werden.", false);
  // A pattern left after a cancelled choice names no file to write.
  if (wildcard()) {
    Focus();
    return false;
  }
  // With ".BLD" as default, "OUT" becomes "OUT.BLD". The completed name goes back into the line
  // before the probe, so what the caller reads later is the name that was tested.
  SplitName parts = FSplit(Text());
  if (parts.Ext.empty()) parts.Ext = defaultExt_;
  SetText(parts.Dir + parts.Name + parts.Ext);
  return ProbeTarget(FExpand(Text())) && InputLine::Valid(command);
}

}  // namespace kovran
