/*
 * Turns progress windows and message boxes into lines on one stream. A window registers itself
 * with the interface when built; its drawing calls only change cells in memory until a flush. A
 * message box first flushes the open windows, then prints itself. Windows refer back to the
 * interface, so it must outlive them.
 */
#include "ui/plain_ui.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <string>

#include "ui/progress_window.h"
#include "ui/text_row.h"

namespace kovran {

namespace {

std::string_view ButtonLabel(std::uint16_t command) {
  switch (command) {
    case cmOK:
      return "OK";
    case cmYes:
      return "Ja";
    case cmNo:
      return "Nein";
    default:
      return "Abbruch";
  }
}

}  // namespace

std::string_view PlainUserInterface::TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // The last search cannot fail once a non-blank was found: for "  ab " first is 2, last is 3,
  // length 2.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class PlainProgressWindow : public ProgressWindow {
 public:
  PlainProgressWindow(PlainUserInterface& ui, int w, int h, bool withAbort)
      : ProgressWindow(w, h, withAbort), ui_(ui) {
    ui_.open_.push_back(this);
  }
  ~PlainProgressWindow() override {
    // The last rows must go out before the window leaves the list. The erase relies on the entry
    // made by the constructor.
    Flush();
    ui_.open_.erase(std::find(ui_.open_.begin(), ui_.open_.end(), this));
  }

  void WaitForOk() override { Flush(); }

  void Flush() {
    for (auto& [y, row] : rows_) {
      if (!row.Changed) continue;
      row.Changed = false;
      std::string text(PlainUserInterface::TrimBlanks(row.Cells.Trimmed()));
      if (text == row.Printed) continue;
      // Blank text is remembered too, so "10", blank, "10" over three flushes prints "10" twice.
      row.Printed = text;
      if (!text.empty()) ui_.out_ << text << '\n';
    }
    ui_.out_.flush();
  }

 protected:
  void Show(int x, int y, std::uint8_t, std::string_view text) override {
    Row& row = rows_.try_emplace(y, Width() - 2).first->second;
    row.Cells.Put(x, text);
    row.Changed = true;
  }
  bool PollAbortRequest() override { return false; }

 private:
  struct Row {
    explicit Row(int width) : Cells(width) {}
    TextRow Cells;
    bool Changed = false;
    std::string Printed;  // the row's text at the last flush
  };

  PlainUserInterface& ui_;
  std::map<int, Row> rows_;  // by row, so a flush prints top to bottom
};

PlainUserInterface::PlainUserInterface(std::ostream& out) : out_(out) {}

PlainUserInterface::~PlainUserInterface() = default;

std::uint16_t PlainUserInterface::AnswerFor(unsigned buttons) {
  if (buttons & mbOK) return cmOK;
  if (buttons & mbNo) return cmNo;
  if (buttons & mbCancel) return cmCancel;
  if (buttons & mbYes) return cmYes;
  return cmCancel;
}

void PlainUserInterface::Flush() {
  for (PlainProgressWindow* window : open_) window->Flush();
}

std::uint16_t PlainUserInterface::MessageBox(std::string_view text, MessageKind kind, unsigned buttons) {
  Flush();
  out_ << MessageTitle(kind) << ": ";
  std::size_t start = 0;
  // Lines are separated by '\r': "A\rB" prints A after the title and B indented below it. A
  // trailing '\r' adds a line of two blanks.
  for (;;) {
    std::size_t end = text.find('\r', start);
    out_ << text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) << '\n';
    if (end == std::string_view::npos) break;
    start = end + 1;
    out_ << "  ";
  }
  std::uint16_t answer = AnswerFor(buttons);
  // Masking out the OK bit leaves zero for an OK-only box and for one without buttons, so neither
  // prints an answer.
  if ((buttons & ~static_cast<unsigned>(mbOK)) != 0) out_ << "  -> " << ButtonLabel(answer) << '\n';
  out_.flush();
  return answer;
}

std::unique_ptr<ProgressWindow> PlainUserInterface::OpenProgressWindow(int, int, int w, int h, bool withAbort,
                                                                       std::string_view title) {
  std::string_view shown = TrimBlanks(title);
  if (!shown.empty()) {
    out_ << shown << '\n';
    out_.flush();
  }
  return std::make_unique<PlainProgressWindow>(*this, w, h, withAbort);
}

}  // namespace kovran
