// The preview in a real terminal: F7 and the example board open a window whose braille
// cells show the board's outline, its tracks and its pads in their colours; zoom, the
// cursor keys, the wheel and a new terminal size change the view, Pos1 brings the fitted
// one back, and Alt-F3 leaves the desktop as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/tui/text.h"
#include "tmux/kovran_in_tmux.h"

namespace kovran::test {
namespace {

const std::string kExamples = std::string(KOVRAN_SOURCE_DIR) + "/examples/";
constexpr std::string_view kKeysText = "Pos1 Einpassen";

bool IsBraille(char32_t ch) { return ch > 0x2800 && ch <= 0x28FF; }

/// The screen's rows as characters.
std::vector<std::u32string> Cells(const TmuxSession& tmux) {
  std::vector<std::u32string> rows;
  for (const std::string& row : tmux.Rows()) rows.push_back(tui::Decode(row));
  return rows;
}

/// The braille characters of the screen by the style they are shown in.
std::vector<std::string> BrailleStyles(const TmuxSession& tmux) {
  std::vector<std::string> styles;
  for (const StyledChar& c : StyledChars(tmux.StyledScreen()))
    if (IsBraille(c.Ch)) styles.push_back(c.Style);
  return styles;
}

/// The longest run of braille cells in a row, and the longest run down a column.
int LongestRow(const std::vector<std::u32string>& rows) {
  int best = 0;
  for (const std::u32string& row : rows) {
    int run = 0;
    for (char32_t ch : row) best = std::max(best, run = IsBraille(ch) ? run + 1 : 0);
  }
  return best;
}
int LongestColumn(const std::vector<std::u32string>& rows) {
  int best = 0;
  for (std::size_t x = 0; x < 80; ++x) {
    int run = 0;
    for (const std::u32string& row : rows)
      best = std::max(best, run = x < row.size() && IsBraille(row[x]) ? run + 1 : 0);
  }
  return best;
}

class Preview : public KovranInTmux {
 protected:
  void SetUp() override {
    KovranInTmux::SetUp();
    if (IsSkipped()) return;
    std::filesystem::copy_file(kExamples + "EXAMPLE.CFG", program.File("KOVRAN.CFG"));
    for (const char* file : {"BOARD.GRB", "BOARD.TOO"})
      std::filesystem::copy_file(kExamples + file, work.File(file));
  }

  /// F7, the board and its TOOL file, OK in the used D-code list; returns once the
  /// preview shows.
  void OpenPreview() {
    ChooseBoard("F7", true);
    tmux->Keys({"Tab", "Tab", "Space"});
    ASSERT_TRUE(tmux->WaitForText(kKeysText)) << tmux->Screen();
  }

  /// The screen once it stays the same for a tenth of a second: a picture is drawn in
  /// one update, which the terminal may take in several pieces.
  std::string Settled() const {
    std::string last = tmux->Screen();
    for (int i = 0; i < 100; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::string now = tmux->Screen();
      if (now == last) return now;
      last = std::move(now);
    }
    return last;
  }

  /// Sends keys and waits until the screen differs from `before`; the new screen.
  std::string AfterKeys(std::initializer_list<std::string_view> keys, const std::string& before) {
    tmux->Keys(keys);
    EXPECT_TRUE(tmux->WaitFor([&](const std::string& s) { return s != before; })) << tmux->Screen();
    return Settled();
  }
};

TEST_F(Preview, TheExampleShowsItsOutlineTracksAndPadsAndTheViewMoves) {
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  OpenPreview();
  const std::string fitted = Settled();
  EXPECT_NE(fitted.find("BOARD.GRB"), std::string::npos) << fitted;

  // The outline (a rounded rectangle of thin tracks) spans most of the window both ways.
  const std::vector<std::u32string> rows = Cells(*tmux);
  EXPECT_GE(LongestRow(rows), 50) << fitted;
  EXPECT_GE(LongestColumn(rows), 15) << fitted;
  // Tracks and pads: braille cells in two colours, the pads fewer.
  std::vector<std::string> styles = BrailleStyles(*tmux);
  std::sort(styles.begin(), styles.end());
  const std::string trackStyle = StyleAt(tmux->StyledScreen(), "⣀⣀⣀⣀⣀⣀⣀⣀⣀⣀");  // the outline's top
  ASSERT_FALSE(trackStyle.empty()) << fitted;
  const auto tracks = std::count(styles.begin(), styles.end(), trackStyle);
  const auto pads = static_cast<long>(styles.size()) - tracks;
  EXPECT_GT(pads, 20) << fitted;
  EXPECT_GT(tracks, pads);
  const std::string padStyle = StyleAt(tmux->StyledScreen(), "⣿");  // a pad fully in a cell
  EXPECT_NE(padStyle, trackStyle);

  // Zoom in and out, the cursor keys, the wheel: each a new view; Pos1 the fitted one.
  std::string screen = AfterKeys({"+"}, fitted);
  EXPECT_LT(LongestRow(Cells(*tmux)), 78);
  screen = AfterKeys({"-"}, screen);
  EXPECT_EQ(screen, fitted);
  screen = AfterKeys({"-"}, screen);
  EXPECT_LT(LongestRow(Cells(*tmux)), LongestRow(rows));
  screen = AfterKeys({"Home"}, screen);
  EXPECT_EQ(screen, fitted);
  screen = AfterKeys({"Left"}, screen);
  screen = AfterKeys({"Right"}, screen);
  EXPECT_EQ(screen, fitted);
  tmux->Wheel(40, 12, false);
  EXPECT_TRUE(tmux->WaitFor([&](const std::string& s) { return s != fitted; })) << tmux->Screen();
  screen = AfterKeys({"Home"}, Settled());
  EXPECT_EQ(screen, fitted);

  // A bigger terminal: the window follows and the board is painted for its size.
  // Eight rows and twenty columns more move the middle by whole cells: the same dots.
  tmux->Resize(100, 33);
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) {
    const std::size_t at = s.find("Pos1 Einpassen");
    return at != std::string::npos && std::count(s.begin(), s.begin() + static_cast<long>(at), '\n') == 31;
  })) << tmux->Screen();
  Settled();
  // The same scale until Pos1 fits the board into the bigger window.
  EXPECT_EQ(LongestRow(Cells(*tmux)), LongestRow(rows));
  AfterKeys({"Home"}, Settled());
  EXPECT_GT(LongestRow(Cells(*tmux)), LongestRow(rows));

  // Alt-F3 closes the window: the desktop as before, and the program ends normally.
  tmux->Keys({"M-F3"});
  ASSERT_TRUE(
      tmux->WaitFor([](const std::string& s) { return s.find("Pos1 Einpassen") == std::string::npos; }));
  const std::vector<std::u32string> after = Cells(*tmux);
  for (std::size_t y = 1; y + 1 < after.size(); ++y)
    EXPECT_EQ(after[y], std::u32string(100, U'░')) << "row " << y << "\n" << tmux->Screen();
  EXPECT_NE(tmux->Screen().find("F2 Konvertieren"), std::string::npos);
  EXPECT_EQ(Quit(), 0);
  // The terminal is given back as it was before the program: nothing of its screen stays.
  const std::string end = Settled();
  EXPECT_EQ(end.find("░"), std::string::npos) << end;
  const std::vector<std::u32string> rest = Cells(*tmux);
  EXPECT_TRUE(std::none_of(rest.begin(), rest.end(), [](const std::u32string& row) {
    return std::any_of(row.begin(), row.end(), IsBraille);
  })) << end;
}

}  // namespace
}  // namespace kovran::test
