/*
 * Checks progress windows opened through UI() while a ScriptedUI stands in for the screen and
 * records texts, messages and closing. The ScriptedUI has to exist before the window is opened,
 * and input is scripted through its AbortRequests and Answers queues, from which polls and
 * questions take their entries. Text is clipped to the area inside the frame, and numbers are
 * first fitted to their field by FieldText. The counters behind Spin and ConfirmAbort run on from
 * one window to the next, so the tests count calls across windows. SpinTimes and ConfirmAbortTimes
 * are compared with the same number of single calls, followed by probe calls that make the hidden
 * counters visible.
 */
#include "ui/progress_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "support/scripted_ui.h"
#include "ui/user_interface.h"

namespace kovran {
namespace {

// With a width of 60 the inner columns are 1 to 58. X is brought into 1 to 59, and 59 - X
// characters fit from there: 58 at column 1, four at column 55, none at column 59. Y is not moved:
// a text outside the inner rows is dropped.
TEST(ProgressWindow, WriteTextClipsToTheInnerArea) {
  struct Row {
    int w, h, x, y;
    std::string text;
    // True also for a text clipped to nothing: it is still recorded, as an empty string at the
    // corrected column.
    bool shown;
    int expectedX;
    std::string expected;
  };
  const std::string sixty(60, 'x');
  const Row rows[] = {
      {60, 15, 0, 1, "abc", true, 1, "abc"},
      {60, 15, -5, 2, "abc", true, 1, "abc"},
      {60, 15, 70, 1, "abc", true, 59, ""},  // past the inner columns: the right edge, nothing fits
      {60, 15, 59, 1, "abc", true, 59, ""},
      {60, 15, 58, 1, "abc", true, 58, "a"},  // the last inner column holds one character
      {60, 15, 1, 1, sixty, true, 1, std::string(58, 'x')},
      {60, 15, 55, 1, "ÄÖÜßφ", true, 55, "ÄÖÜß"},  // cut by characters, not bytes
      {60, 15, 2, 13, "abc", true, 2, "abc"},      // the last inner row
      {60, 15, 2, 14, "abc", false, 0, ""},        // the frame row
      {60, 15, 2, 0, "abc", false, 0, ""},
      {60, 15, 2, -3, "abc", false, 0, ""},
      {60, 70, 2, 60, "abc", true, 2, "abc"},
      {60, 70, 2, 61, "abc", false, 0, ""},  // beyond the 60 rows a window keeps
      {2, 5, 1, 1, "abc", true, 1, ""},      // no inner columns at all
  };
  for (const Row& row : rows) {
    test::ScriptedUI ui;
    auto window = UI().OpenProgressWindow(10, 2, row.w, row.h, true, "T");
    window->WriteText(row.x, row.y, 2, row.text);
    const auto& texts = ui.Windows.back()->Texts;
    std::string input = "W=" + std::to_string(row.w) + " H=" + std::to_string(row.h) +
                        " X=" + std::to_string(row.x) + " Y=" + std::to_string(row.y) + " \"" + row.text +
                        "\"";
    // A dropped text must leave no record at all, not even an empty one, so there is no entry to
    // compare.
    if (!row.shown) {
      EXPECT_TRUE(texts.empty()) << input;
      continue;
    }
    ASSERT_EQ(texts.size(), 1u) << input;
    EXPECT_EQ(texts[0].X, row.expectedX) << input;
    EXPECT_EQ(texts[0].Y, row.y) << input;
    EXPECT_EQ(texts[0].Color, 2) << input;
    EXPECT_EQ(texts[0].Text, row.expected) << input;
  }
}

TEST(ProgressWindow, TextsOfOneRowKeepTheirColumns) {
  test::ScriptedUI ui;
  auto window = UI().OpenProgressWindow(10, 2, 60, 15, true, " Titel ");
  window->WriteText(2, 3, 1, "ab");
  window->WriteText(7, 3, 2, "cd");
  // The X lands on column 3 and replaces only the b written there before; the gap up to column 7
  // stays blank. RowText begins at column 1, so column 2 is the second character of the result.
  window->WriteText(3, 3, 1, "X");
  window->WriteText(2, 4, 1, "other row");
  EXPECT_EQ(ui.RowText(3), " aX   cd");
  EXPECT_EQ(ui.RowText(4), " other row");
  EXPECT_EQ(ui.RowText(5), "");
  EXPECT_EQ(ui.Windows.back()->Title, " Titel ");
}

TEST(ProgressWindow, WriteRealFormatsAndAligns) {
  test::ScriptedUI ui;
  auto window = UI().OpenProgressWindow(10, 2, 60, 15, true, "T");
  window->WriteReal(2, 1, 2, 3.14159, 8, 2, false);
  // Left alignment moves the leading blanks to the end and does not remove them. The text keeps
  // its 8 characters and so covers whatever a longer value left in the field.
  window->WriteReal(2, 2, 2, 3.14159, 8, 2, true);
  window->WriteReal(2, 3, 1, -12.5, 5, 1, true);  // fills its field: no blanks to move
  window->WriteReal(2, 4, 1, 1234.0, 6, 0, true);
  const auto& texts = ui.Windows.back()->Texts;
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].Text, "    3.14");
  EXPECT_EQ(texts[1].Text, "3.14    ");
  EXPECT_EQ(texts[2].Text, "-12.5");
  EXPECT_EQ(texts[3].Text, "1234  ");
  EXPECT_EQ(texts[3].Color, 1);
}

// The forms are tried in order: the decimals asked for, fewer decimals, the exponent form, and
// last a field of asterisks. For 1234567.8 in 8 places, "1234567.8" needs nine, so it becomes
// "1234568" with a blank in front. In the exponent form the width alone sets the digits:
// 17014118346 gets two decimals although one was asked for, and a minus sign costs one of them.
// -1e38 needs at least the six characters of "-1E+38", so a width of 5 gives asterisks.
TEST(ProgressWindow, FieldTextKeepsEveryValueInsideItsField) {
  struct Row {
    double value;
    int width, decimals;
    std::string expected;
  };
  const Row rows[] = {
      // Values that fit are FixedText's, byte for byte.
      {12.5, 8, 1, "    12.5"},
      {-0.04, 8, 1, "    -0.0"},
      {123456.7, 8, 1, "123456.7"},
      {3.14159, 0, 2, "3.14"},  // width 0: as long as it needs
      {1e30, 0, 1, "1000000000000000019884624838656.0"},
      // Too wide: fewer decimals while that fits.
      {1234567.8, 8, 1, " 1234568"},
      {-1234567.8, 8, 1, "-1234568"},
      {99999999.96, 8, 1, "1.00E+08"},  // rounds up to nine digits
      {12.345, 4, 2, "12.3"},
      {-12.5, 3, 1, "-13"},
      // Then the exponent form with as many digits as fit.
      {17014118346.0, 8, 1, "1.70E+10"},
      {-9234567890.0, 8, 1, "-9.2E+09"},
      {-1e38, 8, 1, "-1.0E+38"},
      {1e38, 6, 1, " 1E+38"},
      {12345678901.0, 10, 5, "1.2346E+10"},
      {1e300, 8, 1, "1.70E+38"},  // beyond the six-byte real: its largest, as FixedText
      {-std::numeric_limits<double>::infinity(), 8, 1, "-1.7E+38"},
      // Not even that fits.
      {-1e38, 5, 1, "*****"},
      {123.0, 2, 0, "**"},
  };
  for (const Row& row : rows) {
    const std::string text = FieldText(row.value, row.width, row.decimals);
    EXPECT_EQ(text, row.expected) << row.value << " width " << row.width << " decimals " << row.decimals;
    // Width 0 means no limit, so there is no field the text could overrun.
    if (row.width > 0) {
      EXPECT_LE(text.size(), static_cast<std::size_t>(row.width)) << row.value;
    }
  }
}

TEST(ProgressWindow, HugeValuesStayInTheirFieldsAndNormalRowsStayAsTheyWere) {
  // The output window rows: a label at 2 and 20, an 8-wide left-aligned value at 9 and 27.
  struct Row {
    double x, y;
    std::string expected;
  };
  const Row rows[] = {
      {12.5, -3.25, " Xmax = 12.5       Ymax = -3.3"},
      {-12345.6, 99999.9, " Xmax = -12345.6   Ymax = 99999.9"},
      {-123456.7, 1234567.8, " Xmax = -123457    Ymax = 1234568"},
      {17014118346.5, 9234567890123.0, " Xmax = 1.70E+10   Ymax = 9.23E+12"},
      {-1e38, 1e38, " Xmax = -1.0E+38   Ymax = 1.00E+38"},
  };
  // The first value fills columns 9 to 16 and the second label starts at 20, so a value longer
  // than its field would eat into the gap or the label. -3.25 shows as -3.3, since a half is
  // rounded away from zero. RowText drops the blanks at the end of the row, so the padding of the
  // second value does not appear.
  for (const Row& row : rows) {
    test::ScriptedUI ui;
    auto window = UI().OpenProgressWindow(10, 2, 60, 15, true, "T");
    window->WriteText(2, 5, 1, "Xmax =");
    window->WriteReal(9, 5, 1, row.x, 8, 1, true);
    window->WriteText(20, 5, 1, "Ymax =");
    window->WriteReal(27, 5, 1, row.y, 8, 1, true);
    EXPECT_EQ(ui.RowText(5), row.expected) << row.x << " " << row.y;
  }
}

TEST(ProgressWindow, SpinDrawsOnEveryFourthCallWithEveryThree) {
  test::ScriptedUI ui;
  auto first = UI().OpenProgressWindow(10, 2, 60, 15, true, "A");
  // These are calls 1 and 2 of the count. With 3 as the last argument three calls pass without
  // drawing and the fourth draws, so the first window is closed before anything appears in it.
  first->Spin(5, 2, 1, 3);
  first->Spin(5, 2, 1, 3);
  first = nullptr;  // the counter runs on in the next window
  auto window = UI().OpenProgressWindow(10, 2, 60, 15, true, "B");
  const auto& texts = ui.Windows.back()->Texts;
  std::string drawn;
  // Counting goes on at 3, so draws fall on calls 4, 8, 12, 16 and 20. Five draws run through the
  // four signs and come back to the bar.
  for (int call = 3; call <= 20; ++call) {
    std::size_t before = texts.size();
    window->Spin(5, 2, 2, 3);
    bool expectDraw = call % 4 == 0;
    ASSERT_EQ(texts.size(), before + (expectDraw ? 1 : 0)) << "call " << call;
    if (expectDraw) {
      EXPECT_EQ(texts.back().X, 5);
      EXPECT_EQ(texts.back().Color, 2);
      drawn += texts.back().Text;
    }
  }
  EXPECT_TRUE(ui.Windows[0]->Texts.empty());
  EXPECT_EQ(drawn, "[|][/][─][\\][|]");
}

TEST(ProgressWindow, SpinWithEveryZeroDrawsTheBarEachTime) {
  test::ScriptedUI ui;
  auto window = UI().OpenProgressWindow(10, 2, 60, 15, true, "T");
  window->Spin(5, 2, 1, 1);
  window->Spin(5, 2, 1, 1);  // draws the bar, phase moves on to the slash
  // With 0 each call draws, and it draws the bar even though the slash would be next.
  window->Spin(5, 2, 1, 0);
  window->Spin(5, 2, 1, 0);
  const auto& texts = ui.Windows.back()->Texts;
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].Text, "[|]");
  EXPECT_EQ(texts[1].Text, "[|]");
  EXPECT_EQ(texts[2].Text, "[|]");
}

TEST(ProgressWindow, ConfirmAbortPollsOnEveryFiftiethCallAcrossWindows) {
  test::ScriptedUI ui;
  ui.AbortRequests = {false, false, false};
  auto noAbort = UI().OpenProgressWindow(10, 2, 60, 15, false, "ohne");
  // If these 80 calls counted, the counter would stand at 30 and the next window would poll on its
  // 20th call, which the checks below would catch.
  for (int call = 0; call < 80; ++call) EXPECT_FALSE(noAbort->ConfirmAbort(50));  // neither polls nor counts
  EXPECT_EQ(ui.AbortRequests.size(), 3u);

  auto first = UI().OpenProgressWindow(10, 2, 60, 15, true, "A");
  for (int call = 1; call <= 30; ++call) EXPECT_FALSE(first->ConfirmAbort(50));
  first = nullptr;
  auto second = UI().OpenProgressWindow(10, 2, 60, 15, true, "B");
  // The 30 calls of the closed window count too, so the polls fall on calls 50, 100 and 150 and
  // use up the three scripted entries. Unlike Spin, which draws on the call after the given
  // number, ConfirmAbort(50) polls on the 50th call itself.
  for (int call = 31; call <= 150; ++call) {
    std::size_t before = ui.AbortRequests.size();
    EXPECT_FALSE(second->ConfirmAbort(50));
    EXPECT_EQ(before - ui.AbortRequests.size(), call % 50 == 0 ? 1u : 0u) << "call " << call;
  }
  EXPECT_TRUE(ui.AbortRequests.empty());
  EXPECT_TRUE(ui.Messages.empty());
}

// What a window shows after Before calls with Every 40 (leaving the counter above 32 in
// some cases), then N calls of Spin or one of SpinTimes, then 70 probe calls.
struct SpinRun {
  std::string last;   // the indicator as the N calls left it
  std::string probe;  // what the probe calls drew, with the call of each draw
};

// Each run makes its own ScriptedUI, because two runs can be compared only if both start from the
// same counter and sign.
SpinRun RunSpin(int before, std::uint64_t n, bool inOne) {
  test::ScriptedUI ui;
  auto window = UI().OpenProgressWindow(10, 2, 60, 15, true, "T");
  // With 40 the counter can climb past 32 without a draw. After 36 such calls the very next Spin
  // with 32 draws, while the 41st call draws by itself and starts the count again.
  for (int i = 0; i < before; ++i) window->Spin(5, 2, 1, 40);
  if (inOne) {
    window->SpinTimes(5, 2, 1, 32, n);
  } else {
    for (std::uint64_t i = 0; i < n; ++i) window->Spin(5, 2, 1, 32);
  }
  const auto& texts = ui.Windows.back()->Texts;
  SpinRun run;
  if (!texts.empty()) run.last = texts.back().Text;
  // With 32 a draw comes on every 33rd call, so 70 calls hold at least two. The call numbers
  // reveal where the counter stood and the signs reveal the phase.
  for (int call = 0; call < 70; ++call) {
    const std::size_t drawn = texts.size();
    window->Spin(5, 2, 1, 32);
    if (texts.size() > drawn) run.probe += std::to_string(call) + texts.back().Text;
  }
  return run;
}

TEST(ProgressWindow, SpinTimesLeavesWhatSoManySpinsLeave) {
  for (int before : {0, 1, 20, 32, 33, 36, 41}) {
    // The counts lie around the draws at 33 and 66 calls. Only the last indicator is compared, not
    // the number of draws, so SpinTimes is free to draw just once.
    for (std::uint64_t n : {0, 1, 2, 31, 32, 33, 34, 65, 66, 67, 100, 1000}) {
      const SpinRun calls = RunSpin(before, n, false);
      const SpinRun once = RunSpin(before, n, true);
      EXPECT_EQ(once.last, calls.last) << before << " then " << n;
      EXPECT_EQ(once.probe, calls.probe) << before << " then " << n;
    }
  }
}

// The polls of N calls of ConfirmAbort after Before calls, and of 120 probe calls.
std::pair<std::size_t, std::string> RunConfirm(int before, std::uint64_t n, bool inOne) {
  test::ScriptedUI ui;
  // Each poll removes one entry, so the shrinking queue counts the polls. It has to be longer than
  // all polls of a run, or later ones would go unnoticed.
  ui.AbortRequests.assign(1000, false);
  auto window = UI().OpenProgressWindow(10, 2, 60, 15, true, "T");
  for (int i = 0; i < before; ++i) window->ConfirmAbort(50);
  const std::size_t start = ui.AbortRequests.size();
  if (inOne) {
    EXPECT_FALSE(window->ConfirmAbortTimes(50, n));
  } else {
    for (std::uint64_t i = 0; i < n; ++i) EXPECT_FALSE(window->ConfirmAbort(50));
  }
  const std::size_t polls = start - ui.AbortRequests.size();
  std::string probe;
  // 120 calls cover at least two polls at a distance of 50, so the string shows both where the
  // counter stood and that its period is unchanged.
  for (int call = 0; call < 120; ++call) {
    const std::size_t left = ui.AbortRequests.size();
    window->ConfirmAbort(50);
    if (ui.AbortRequests.size() < left) probe += std::to_string(call) + " ";
  }
  return {polls, probe};
}

TEST(ProgressWindow, ConfirmAbortTimesPollsOnceWhereTheCallsWould) {
  for (int before : {0, 1, 49, 50, 73}) {
    // After 73 calls the counter stands at 23: 26 more reach 49 and poll nothing, 27 more reach 50
    // and poll. 1234 single calls from 0 poll 24 times, the one call in their place only once.
    for (std::uint64_t n : {0, 1, 26, 27, 49, 50, 51, 100, 1234}) {
      const auto calls = RunConfirm(before, n, false);
      const auto once = RunConfirm(before, n, true);
      EXPECT_EQ(once.first, calls.first > 0 ? 1u : 0u) << before << " then " << n;
      EXPECT_EQ(once.second, calls.second) << before << " then " << n;
    }
  }
  test::ScriptedUI ui;
  ui.AbortRequests = {true};
  ui.Answers = {cmCancel};
  auto window = UI().OpenProgressWindow(10, 2, 60, 15, true, "T");
  EXPECT_TRUE(window->ConfirmAbortTimes(50, 50)) << "a request confirmed with Abbruch aborts";
}

TEST(ProgressWindow, ConfirmAbortAsksAndAbortsOnlyOnAbbruch) {
  struct Row {
    std::uint16_t answer;
    bool aborts;
  };
  const Row rows[] = {{cmCancel, true}, {cmNo, false}};
  for (const Row& row : rows) {
    test::ScriptedUI ui;
    auto window = UI().OpenProgressWindow(10, 2, 60, 15, true, "T");
    ui.AbortRequests = {false, true};
    ui.Answers = {row.answer};
    // With 0 each call polls. The first takes the false entry and asks nothing, the second takes
    // the true one and opens the question.
    EXPECT_FALSE(window->ConfirmAbort(0)) << "answer " << row.answer;  // no input yet
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(window->ConfirmAbort(0), row.aborts) << "answer " << row.answer;
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Funktion wirklich abbrechen ?");
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Confirmation);
    EXPECT_EQ(ui.Messages[0].Buttons, static_cast<unsigned>(mbNo | mbCancel));
    // The request was used up by the question: no new input, no new question.
    EXPECT_FALSE(window->ConfirmAbort(0));
    EXPECT_EQ(ui.Messages.size(), 1u);
  }
}

TEST(ProgressWindow, ScriptedWindowRecordsWaitAndClose) {
  test::ScriptedUI ui;
  auto window = UI().OpenProgressWindow(10, 2, 60, 15, true, "T");
  EXPECT_TRUE(window->HasAbortButton());
  EXPECT_EQ(window->Width(), 60);
  EXPECT_EQ(window->Height(), 15);
  window->WaitForOk();
  EXPECT_EQ(ui.Windows.back()->WaitForOkCalls, 1);
  EXPECT_FALSE(ui.Windows.back()->Closed);
  // Destroying the window closes it. The record in `ui.Windows` is separate from the window and
  // can still be read afterwards.
  window = nullptr;
  EXPECT_TRUE(ui.Windows.back()->Closed);
}

TEST(ProgressWindow, WindowMayOutliveItsScriptedUi) {
  std::unique_ptr<ProgressWindow> window;
  {
    test::ScriptedUI ui;
    // The request is never polled: it goes away with its ScriptedUI, and the window must not reach
    // for it afterwards.
    ui.AbortRequests = {true};
    window = UI().OpenProgressWindow(10, 2, 60, 15, true, "T");
  }
  test::ScriptedUI other;
  EXPECT_FALSE(window->ConfirmAbort(0));  // detached: finds no input
  EXPECT_TRUE(other.Messages.empty());
}

}  // namespace
}  // namespace kovran
