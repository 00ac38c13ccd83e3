// The user-interface seam for tests: answers queued in advance, every call recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ui/progress_window.h"
#include "ui/user_interface.h"

namespace kovran::test {

/// Installs itself as UI() for its lifetime and restores the previous one after.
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

  /// Answers for the next message boxes, in order. With none queued a box answers
  /// cmOK when it has an OK button, else cmCancel.
  std::deque<std::uint16_t> Answers;
  /// Each poll of a progress window takes one entry: true = the user pressed a key.
  std::deque<bool> AbortRequests;

  std::vector<Message> Messages;
  std::vector<std::shared_ptr<Window>> Windows;  // every window opened, in order

  /// The text last shown at row Y of the newest window (clipped texts joined by column).
  std::string RowText(int y) const;

  std::uint16_t MessageBox(std::string_view text, MessageKind kind, unsigned buttons) override;
  std::unique_ptr<ProgressWindow> OpenProgressWindow(int x, int y, int w, int h, bool withAbort,
                                                     std::string_view title) override;

 private:
  UserInterface* previous_;
};

}  // namespace kovran::test
