/*
 * Stands in for the user interface: each call takes its answer from a queue the test filled and
 * appends what it was given to a public record. An opened window has two parts, the
 * ScriptedProgressWindow handed to the caller and a shared Window record that stays readable after
 * that window has gone. The UI and its open windows point at each other through open_ and ui_, and
 * Detach cuts both links, whichever side is destroyed first.
 */
#include "support/scripted_ui.h"

#include <algorithm>

#include "ui/text_row.h"

namespace kovran::test {

class ScriptedProgressWindow : public ProgressWindow {
 public:
  // The base class is initialized before the members, so the size is read from record before the
  // pointer is moved into record_.
  ScriptedProgressWindow(ScriptedUI* ui, std::shared_ptr<ScriptedUI::Window> record)
      : ProgressWindow(record->W, record->H, record->WithAbort), ui_(ui), record_(std::move(record)) {
    ui_->open_.push_back(this);
  }
  ~ScriptedProgressWindow() override {
    record_->Closed = true;
    Detach();
  }

  void WaitForOk() override { ++record_->WaitForOkCalls; }

  // Does nothing on a second call, so the destructor can run after the UI has already detached the
  // window.
  void Detach() {
    if (ui_ == nullptr) return;
    ui_->open_.erase(std::find(ui_->open_.begin(), ui_->open_.end(), this));
    ui_ = nullptr;
  }

 protected:
  void Show(int x, int y, std::uint8_t color, std::string_view text) override {
    record_->Texts.push_back({x, y, color, std::string(text)});
  }
  bool PollAbortRequest() override {
    // A window that outlives its UI polls as if no key had been pressed.
    if (ui_ == nullptr || ui_->AbortRequests.empty()) return false;
    bool request = ui_->AbortRequests.front();
    ui_->AbortRequests.pop_front();
    return request;
  }

 private:
  ScriptedUI* ui_;
  std::shared_ptr<ScriptedUI::Window> record_;
};

ScriptedUI::ScriptedUI() : previous_(SetUserInterface(this)) { ProgressWindow::ResetSharedCounters(); }

// Detach erases the window from open_, which is what ends the loop.
ScriptedUI::~ScriptedUI() {
  while (!open_.empty()) open_.back()->Detach();
  SetUserInterface(previous_);
}

std::vector<std::string> ScriptedUI::MessageTexts() const {
  std::vector<std::string> texts;
  for (const Message& message : Messages) texts.push_back(message.Text);
  return texts;
}

std::string ScriptedUI::RowText(int y) const {
  return Windows.empty() ? std::string() : RowText(*Windows.back(), y);
}

std::string ScriptedUI::RowText(const Window& window, int y) {
  // A window with W = 40 gives a row of 38 columns; the texts go in as they were shown, so a later
  // one wins.
  TextRow row(window.W - 2);
  for (const WrittenText& text : window.Texts)
    if (text.Y == y) row.Put(text.X, text.Text);
  return row.Trimmed();
}

std::uint16_t ScriptedUI::MessageBox(std::string_view text, MessageKind kind, unsigned buttons) {
  Messages.push_back({std::string(text), kind, buttons});
  // A queued answer is returned as it is, without a check that the box offers such a button.
  if (!Answers.empty()) {
    std::uint16_t answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  return (buttons & mbOK) != 0 ? cmOK : cmCancel;
}

std::unique_ptr<ProgressWindow> ScriptedUI::OpenProgressWindow(int x, int y, int w, int h, bool withAbort,
                                                               std::string_view title) {
  auto record = std::make_shared<Window>();
  record->X = x;
  record->Y = y;
  record->W = w;
  record->H = h;
  record->WithAbort = withAbort;
  record->Title = std::string(title);
  Windows.push_back(record);
  return std::make_unique<ScriptedProgressWindow>(this, record);
}

UsedListResult ScriptedUI::EditUsedApertures(TApertureTable& used, std::string_view title) {
  UsedListTitles.emplace_back(title);
  return OnUsedList ? OnUsedList(used) : UsedListResult{};
}

std::string ScriptedUI::ChooseInputFile(std::string& wildcard, std::string_view title, int historyList) {
  // The wildcard is recorded as passed in and is left unchanged.
  FileChoices.push_back({wildcard, std::string(title), historyList});
  if (ChosenFiles.empty()) return {};
  std::string name = std::move(ChosenFiles.front());
  ChosenFiles.pop_front();
  return name;
}

std::string ScriptedUI::AskOutputFile(ProgressWindow& /*window*/, std::string_view proposed,
                                      std::string_view defaultExt, int row) {
  Prompts.push_back({std::string(proposed), std::string(defaultExt), row});
  if (OutputNames.empty()) return {};
  std::string name = std::move(OutputNames.front());
  OutputNames.pop_front();
  return name;
}

}  // namespace kovran::test
