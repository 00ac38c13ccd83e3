// Static texts and labels. A label's hot letter (or a click on it) focuses its control.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/tui/view.h"

namespace kovran::tui {

/// True when a key event is the hot letter `hot` (folded) for a control of `view`'s
/// group: Alt with the letter always; the plain letter when the group's focused view
/// left the key alone, or when `view` itself is focused.
bool IsHotKey(const Event& event, char32_t hot, const View& view);

/// A text of several rows: "\r" and "\n" break it (so does "\r\n"), longer rows wrap at
/// blanks; a row that begins with the character 3 is centred.
class StaticText : public View {
 public:
  struct Line {
    std::u32string text;
    bool centred = false;
  };

  StaticText(const Rect& bounds, std::string text);

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  void Draw(Canvas& canvas) override;

  static std::vector<Line> Layout(std::string_view text, int width);

 protected:
  virtual Attr TextColor() const { return Color(Role::StaticText); }

 private:
  std::string text_;
};

/// A one-row text from column 1 on, with a "~" hot letter, naming `link`.
class Label : public StaticText {
 public:
  Label(const Rect& bounds, std::string text, View* link);

  View* Link() const { return link_; }
  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;

 private:
  View* link_;
  char32_t hot_;
};

}  // namespace kovran::tui
