// Input lines that check what was typed before their dialog may end: a text that must
// not be empty, an integer and a real within bounds, and the name of a file to write.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tui/input_line.h"

namespace kovran {

/// Every check below is skipped when the dialog ends with cmCancel or for the check
/// before a run (cmValid); a refusal shows an error box, focuses the line and keeps the
/// dialog open.
class TNonEmptyInputLine : public tui::InputLine {
 public:
  using InputLine::InputLine;
  /// "Leereingabe nicht möglich." for an empty text.
  bool Valid(std::uint16_t command) override;
};

/// Takes "-" and the digits; any other printable key beeps and is dropped.
class TIntInputLine : public tui::InputLine {
 public:
  TIntInputLine(const tui::Rect& bounds, int maxLength, std::int32_t min, std::int32_t max);

  /// The text as a number; 0 when it is empty or no integer.
  std::int32_t Value() const;
  /// The number as text, selected whole.
  void SetValue(std::int32_t value);

  /// "Bitte geben Sie eine ganzzahligen Wert ein !" or "Wert muß im Bereich %D bis %D
  /// liegen."; an empty text counts as 0.
  bool Valid(std::uint16_t command) override;

 private:
  std::int32_t min_;
  std::int32_t max_;
};

/// Takes "-", ".", "E", "e" and the digits; any other printable key beeps and is dropped.
class TRealInputLine : public tui::InputLine {
 public:
  /// The bounds are widened by a relative 1e-8, so a value typed exactly at a bound
  /// passes although its text rounds.
  TRealInputLine(const tui::Rect& bounds, int maxLength, double min, double max);

  /// The text as the nearest six-byte real; 0 when it is empty or no number.
  double Value() const;
  /// RealText of the number, selected whole.
  void SetValue(double value);

  /// "Bitte geben Sie eine Fließkommazahl ein !" or "Wert muß im Bereich … bis …
  /// liegen." (naming the bounds as given, not as widened); an empty text counts as 0.
  bool Valid(std::uint16_t command) override;

 private:
  double min_;  // widened
  double max_;
  std::string range_;  // the message's part after "Bereich ": the bounds as given
};

/// The name of a file to write. An empty name or a wildcard opens the file dialog
/// "Wähle Dateinamen" over "*" + DefaultExt; a name without extension gets DefaultExt;
/// then the file is probed: an existing one is accepted (AcceptExisting) or asked
/// about ("Datei …\rexistiert bereits \rÜberschreiben ?"), a write-protected one and
/// one that cannot be created are refused. The probe never leaves a file behind.
class TFileNameInputLine : public tui::InputLine {
 public:
  TFileNameInputLine(const tui::Rect& bounds, int maxLength, std::uint16_t historyId, bool acceptExisting,
                     std::string defaultExt);

  bool Valid(std::uint16_t command) override;

 private:
  /// The file dialog's choice replaces the text; false when it was cancelled.
  bool ChooseInDialog();
  /// The outcome of the probe of the full name `path`, with its messages.
  bool ProbeTarget(const std::string& path);

  std::uint16_t historyId_;
  bool acceptExisting_;
  std::string defaultExt_;
};

}  // namespace kovran
