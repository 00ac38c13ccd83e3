// The user-interface seam for tests: answers queued in advance, every call recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/progress_window.h"
#include "ui/user_interface.h"

namespace kovran::test {

class ScriptedProgressWindow;

/// Installs itself as UI() for its lifetime and restores the previous one after. It
/// also resets the shared counters of ConfirmAbort and Spin, so each test starts its
/// polling rhythm at the first call.
class ScriptedUI : public UserInterface {
 public:
  struct Message {
    std::string Text;
    MessageKind Kind;
    unsigned Buttons;
  };
  struct WrittenText {
    int X, Y;
    std::uint8_t Color;
    std::string Text;
  };
  struct Window {
    int X, Y, W, H;
    bool WithAbort;
    std::string Title;
    std::vector<WrittenText> Texts;  // as shown, after clipping
    int WaitForOkCalls = 0;
    bool Closed = false;
  };

  ScriptedUI();
  ~ScriptedUI() override;
  ScriptedUI(const ScriptedUI&) = delete;
  ScriptedUI& operator=(const ScriptedUI&) = delete;

  /// Answers for the next message boxes, in order. With none queued a box answers
  /// cmOK when it has an OK button, else cmCancel.
  std::deque<std::uint16_t> Answers;
  /// Each poll of a progress window takes one entry: true = the user pressed a key.
  /// With none queued a poll finds no input.
  std::deque<bool> AbortRequests;

  std::vector<Message> Messages;
  /// The texts of Messages, in order.
  std::vector<std::string> MessageTexts() const;
  std::vector<std::shared_ptr<Window>> Windows;  // every window opened, in order

  /// Runs as the used D-code list, after its title is recorded: it may edit the records
  /// and gives the list's result. Unset: the list closes with OK, unchanged.
  std::function<UsedListResult(TApertureTable& used)> OnUsedList;
  std::vector<std::string> UsedListTitles;  // every used D-code list shown, in order

  struct FileChoice {
    std::string Wildcard;
    std::string Title;
    int HistoryList;
  };
  /// Answers of ChooseInputFile, in order; with none queued the dialog is cancelled ("").
  std::deque<std::string> ChosenFiles;
  std::vector<FileChoice> FileChoices;  // every file dialog shown, in order

  struct Prompt {
    std::string Proposed;
    std::string DefaultExt;
    int Row = kWriterPromptRow;
  };
  /// Answers of a writer's output prompt, in order; with none queued the prompt is
  /// cancelled ("").
  std::deque<std::string> OutputNames;
  std::vector<Prompt> Prompts;  // every output prompt asked, in order

  /// The text last shown at row Y of the newest window (clipped texts joined by column).
  /// Like the window's own row: column 1 is the first character, columns never written
  /// are blanks, trailing blanks are removed; "" for a row never written or no window.
  std::string RowText(int y) const;
  /// The same for any window.
  static std::string RowText(const Window& window, int y);

  std::uint16_t MessageBox(std::string_view text, MessageKind kind, unsigned buttons) override;
  std::unique_ptr<ProgressWindow> OpenProgressWindow(int x, int y, int w, int h, bool withAbort,
                                                     std::string_view title) override;
  UsedListResult EditUsedApertures(TApertureTable& used, std::string_view title) override;
  std::string ChooseInputFile(std::string& wildcard, std::string_view title, int historyList) override;
  std::string AskOutputFile(ProgressWindow& window, std::string_view proposed, std::string_view defaultExt,
                            int row) override;

 private:
  friend class ScriptedProgressWindow;
  UserInterface* previous_;
  std::vector<ScriptedProgressWindow*> open_;  // not owned; detached when the UI goes first
};

}  // namespace kovran::test
