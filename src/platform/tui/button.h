// Buttons: pressed by click, Space, Enter when focused, their hot letter, or Enter
// anywhere in the dialog for the default button. Disabled while their command is.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tui/view.h"

namespace kovran::tui {

enum ButtonFlag : std::uint8_t {
  bfNormal = 0x00,
  bfDefault = 0x01,    // answers Enter in its dialog
  bfLeftJust = 0x02,   // title at the left instead of centred
  bfBroadcast = 0x04,  // pressing sends a broadcast to the owner instead of a command
};

class Button : public View {
 public:
  Button(const Rect& bounds, std::string title, std::uint16_t command, std::uint8_t flags);

  const std::string& Title() const { return title_; }
  std::uint16_t Command() const { return command_; }
  bool IsDefault() const { return (flags_ & bfDefault) != 0; }
  /// Sends the command (with this button as info), or the broadcast.
  virtual void Press();

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;

 private:
  bool ShownAsDefault() const;
  void Track(Event& event);

  std::string title_;
  std::uint16_t command_;
  std::uint8_t flags_;
  char32_t hot_;
  bool down_ = false;  // held down by the mouse
};

}  // namespace kovran::tui
