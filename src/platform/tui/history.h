// History lists: earlier entries of input lines, kept per history number for the run,
// and the button that offers them below its input line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tui/view.h"

namespace kovran::tui {

class InputLine;

/// At most this many entries per history number; the oldest goes first.
inline constexpr std::size_t kHistoryLimit = 20;

/// Adds a text to list `id` as its newest entry (an equal older entry is moved up);
/// empty texts are not kept.
void HistoryAdd(std::uint16_t id, std::string_view text);
/// The entries of list `id`, newest first.
std::vector<std::string> HistoryEntries(std::uint16_t id);
/// Forgets every list (for tests).
void HistoryClear();

/// "▐↓▌" after an input line: a click, or Down in the line, opens the list; the
/// entry chosen replaces the line's text. When its dialog ends with anything but
/// cmCancel, the line's text is added to the list.
class HistoryButton : public View {
 public:
  /// `link` must outlive the button.
  HistoryButton(const Rect& bounds, InputLine* link, std::uint16_t historyId);

  std::uint16_t HistoryId() const { return historyId_; }
  /// Opens the list and runs it modally; true when an entry was chosen.
  bool Open();

  void Draw(Canvas& canvas) override;
  void HandleEvent(Event& event) override;

 private:
  InputLine* link_;
  std::uint16_t historyId_;
};

}  // namespace kovran::tui
