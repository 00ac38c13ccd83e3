// The seam through which the engine reaches the user: message boxes and progress
// windows. The text-mode windows, the plain lines of a run without a terminal and the
// scripted answers of the tests are its implementations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kovran {

class ProgressWindow;
class TApertureTable;
struct FixedApertures;

// Answers of a message box: the platform's command codes.
inline constexpr std::uint16_t cmOK = 10;
inline constexpr std::uint16_t cmCancel = 11;
inline constexpr std::uint16_t cmYes = 12;
inline constexpr std::uint16_t cmNo = 13;

/// The row of a writer's output prompt inside its progress window.
inline constexpr int kWriterPromptRow = 9;

/// Kinds, with their titles: "Warnung", "Fehler", "Hinweis", "Bestätigung", "Fataler Fehler".
enum class MessageKind { Warning, Error, Information, Confirmation, FatalError };

/// Buttons of a message box, combined with |: "~J~a", "~N~ein", "O~K~", "Abbruch".
enum MessageButtons : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };

/// How the used D-code list ended: its command (cmOK or cmCancel) and whether the user
/// edited any record.
struct UsedListResult {
  std::uint16_t Command = cmOK;
  bool Modified = false;
};

/// The title of a box of this kind.
std::string_view MessageTitle(MessageKind kind);

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  /// Shows Text ("\r" breaks a line) and returns the command of the button chosen;
  /// cmCancel when the box is closed by Esc.
  virtual std::uint16_t MessageBox(std::string_view text, MessageKind kind, unsigned buttons) = 0;

  /// A progress window at (X, Y) of W × H in desktop coordinates; with an abort button
  /// when WithAbort.
  virtual std::unique_ptr<ProgressWindow> OpenProgressWindow(int x, int y, int w, int h, bool withAbort,
                                                             std::string_view title) = 0;

  /// The used D-code list over `used`, run modally: the user may check and edit its
  /// records (on OK the edits are in `used`). Default: the list closes at once with OK,
  /// unchanged.
  virtual UsedListResult EditUsedApertures(TApertureTable& /*used*/, std::string_view /*title*/) {
    return {};
  }
  /// The same for a file that brings its own apertures: those Fixed names are shown by
  /// their text and cannot be edited. Default: EditUsedApertures.
  virtual UsedListResult EditFileApertures(TApertureTable& used, std::string_view title,
                                           const FixedApertures& /*fixed*/) {
    return EditUsedApertures(used, title);
  }

  /// Lets the user pick an existing file in the file dialog over `wildcard` with the
  /// history list `historyList`: its full name, or "" when cancelled or not found. On
  /// success `wildcard` becomes the file's directory + "*" + its extension. Default:
  /// cancelled.
  virtual std::string ChooseInputFile(std::string& /*wildcard*/, std::string_view /*title*/,
                                      int /*historyList*/) {
    return {};
  }

  /// The output prompt of a writer, asked inside its progress window: a file-name line
  /// pre-filled with `proposed` that completes a name without extension with
  /// `defaultExt` and asks before overwriting an existing file. The name as validated
  /// (not expanded), or "" when cancelled. The line and its label stand on `row` of the
  /// window (a writer's at kWriterPromptRow, below its status rows). Default: cancelled.
  virtual std::string AskOutputFile(ProgressWindow& /*window*/, std::string_view /*proposed*/,
                                    std::string_view /*defaultExt*/, int /*row*/ = kWriterPromptRow) {
    return {};
  }
};

/// The implementation in force; the plain one until another is installed.
UserInterface& UI();

/// Installs `ui` (not owned; must outlive its use) and returns the previous one;
/// nullptr restores the plain implementation.
UserInterface* SetUserInterface(UserInterface* ui);

/// Text with its parameters put in: each %S or %s takes the next string, each %D the
/// next number, in order. A missing parameter gives an empty text.
std::string FormatMessage(std::string_view text, std::string_view s);
std::string FormatMessage(std::string_view text, long d);
std::string FormatMessage(std::string_view text, long d1, long d2);

/// An error box with an OK button.
void ErrorBox(std::string_view text);

/// The error box's text when memory runs out.
inline constexpr std::string_view kOutOfMemoryText = "Nicht genug Speicher !";

}  // namespace kovran
