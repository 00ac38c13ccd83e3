// A panel in a real terminal: two copies of the example converted with Alt-F2, placed,
// the second turned with F5 and moved with Ctrl-F5; the film page and the A4 proof as
// Ghostscript renders them, each board equal to its own page; the reset's clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tui/text.h"
#include "settings/settings.h"
#include "support/file_text.h"
#include "support/ghostscript.h"
#include "support/run_program.h"
#include "tmux/kovran_in_tmux.h"

namespace kovran::test {
namespace {

const std::string kExamples = std::string(KOVRAN_SOURCE_DIR) + "/examples/";
constexpr int kDpi = 254;  // 10 pixels per mm: the pages' whole-mm translations are whole pixels

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

/// A board window found on the screen: its cells on the desktop (right, bottom exclusive).
struct ScreenBoard {
  int left = -1, top = -1, right = -1, bottom = -1;
  bool Found() const { return left >= 0 && right > left && bottom > top; }
};

bool IsCorner(char32_t ch, std::u32string_view corners) {
  return corners.find(ch) != std::u32string_view::npos;
}

/// The window showing `name` on its first inner row: its frame's corners on the screen.
ScreenBoard FindBoard(const std::vector<std::string>& rows, const std::string& name) {
  ScreenBoard board;
  std::vector<std::u32string> screen;
  for (const std::string& row : rows) screen.push_back(tui::Decode(row));
  const std::u32string wanted = tui::Decode(" " + name);
  for (std::size_t y = 1; y < screen.size(); ++y) {
    const std::size_t x = screen[y].find(wanted);
    if (x == std::u32string::npos || x == 0) continue;
    const int left = static_cast<int>(x) - 1;
    const int top = static_cast<int>(y) - 1;
    const std::u32string& frameTop = screen[static_cast<std::size_t>(top)];
    if (!IsCorner(frameTop[static_cast<std::size_t>(left)], U"┌╔")) continue;
    int right = left + 1;
    while (right < static_cast<int>(frameTop.size()) &&
           !IsCorner(frameTop[static_cast<std::size_t>(right)], U"┐╗"))
      ++right;
    int bottom = top + 1;
    while (bottom < static_cast<int>(screen.size()) &&
           !IsCorner(screen[static_cast<std::size_t>(bottom)][static_cast<std::size_t>(left)], U"└╚"))
      ++bottom;
    // Desktop cells: the menu bar takes the screen's first row.
    board = {left, top - 1, right + 1, bottom};
    return board;
  }
  return board;
}

/// Dark pixels as a bitmap with row 0 at the bottom, cut from `page` to the box (mm).
struct Bitmap {
  int width = 0, height = 0;
  double leftMm = 0.0, bottomMm = 0.0;  // where the cut lies on its page
  std::vector<bool> dark;
  bool At(int x, int y) const { return dark[static_cast<std::size_t>(y * width + x)]; }
};

/// The smallest box of dark pixels inside the area (mm), as a bitmap.
Bitmap DarkCut(const GrayPage& page, double x0, double y0, double x1, double y1) {
  const auto px = [&](double mm) { return static_cast<int>(mm / 25.4 * page.Dpi); };
  int minX = page.Width, minY = page.Height, maxX = -1, maxY = -1;
  const int ax = std::max(0, px(x0)), bx = std::min(page.Width, px(x1));
  const int ay = std::max(0, px(y0)), by = std::min(page.Height, px(y1));
  for (int y = ay; y < by; ++y) {
    for (int x = ax; x < bx; ++x) {
      if (page.Pixels[static_cast<std::size_t>((page.Height - 1 - y) * page.Width + x)] >= 128) continue;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  Bitmap cut;
  if (maxX < 0) return cut;
  cut.width = maxX - minX + 1;
  cut.height = maxY - minY + 1;
  cut.leftMm = minX * 25.4 / page.Dpi;
  cut.bottomMm = minY * 25.4 / page.Dpi;
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x)
      cut.dark.push_back(page.Pixels[static_cast<std::size_t>((page.Height - 1 - y) * page.Width + x)] < 128);
  return cut;
}

/// Turned by 90 degrees counter-clockwise.
Bitmap Turned(const Bitmap& b) {
  Bitmap t;
  t.width = b.height;
  t.height = b.width;
  t.dark.resize(b.dark.size());
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      t.dark[static_cast<std::size_t>(y * t.width + x)] = b.At(y, b.height - 1 - x);
  return t;
}

/// The share of pixels, of the dark ones of `want`, that differ; 1 for another size.
double Difference(const Bitmap& got, const Bitmap& want) {
  if (std::abs(got.width - want.width) > 1 || std::abs(got.height - want.height) > 1) return 1.0;
  long differ = 0, dark = 0;
  for (int y = 0; y < std::min(got.height, want.height); ++y) {
    for (int x = 0; x < std::min(got.width, want.width); ++x) {
      dark += want.At(x, y);
      differ += got.At(x, y) != want.At(x, y);
    }
  }
  return dark == 0 ? 1.0 : static_cast<double>(differ) / static_cast<double>(dark);
}

class Panel : public KovranInTmux {
 protected:
  void SetUp() override {
    KovranInTmux::SetUp();
    if (IsSkipped()) return;
    std::filesystem::copy_file(kExamples + "EXAMPLE.CFG", program.File("KOVRAN.CFG"));
    for (const char* file : {"BOARD.GRB", "BOARD.TOO"})
      std::filesystem::copy_file(kExamples + file, work.File(file));
    const std::string bytes = ReadFile(program.File("KOVRAN.CFG"));
    TSettings::Record record{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    config = TSettings::Decode(record);
  }

  /// The board's own page, converted in batch mode with the same settings.
  std::string BatchPage() {
    SubprocessRun run;
    run.Program = Program();
    run.Args = {"/C=" + program.File("KOVRAN.CFG"), work.File("BOARD.GRB")};
    run.WorkDir = work.Path();
    const SubprocessResult result = RunSubprocess(run);
    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    const std::string page = work.File("SINGLE.PS");
    std::filesystem::rename(work.File("BOARD.PS"), page);
    return page;
  }

  /// Alt-F2 and the example converted into the piece `piece` the prompt proposes.
  void ConvertPiece(const std::string& piece) {
    ChooseBoard("M-F2", config.ToolFormat != 0);
    tmux->Keys({"Tab", "Tab", "Space"});  // OK in the used D-code list
    AcceptOutputPrompt(piece);
  }

  /// "~P~lazieren" and the piece `downs` lines below the first chosen with "~W~ählen".
  void PlacePiece(int downs) {
    tmux->Keys({"M-n", "p"});
    ASSERT_TRUE(tmux->WaitForText(" Vorhandene Nutzen ")) << tmux->Screen();
    for (int i = 0; i < downs; ++i) tmux->Keys({"Down"});
    tmux->Keys({"Enter"});
    ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return !Contains(s, "Vorhandene Nutzen"); }));
  }

  /// A panel output from the menu (`item` its hot key) under the proposed name.
  void Output(const char* item, const std::string& proposed) {
    tmux->Keys({"M-n", item});
    AcceptOutputPrompt(proposed, "Nutzen-Ausgabe beendet.");
  }

  std::vector<std::string> PieceFiles() const {
    std::vector<std::string> pieces;
    for (const auto& entry : std::filesystem::directory_iterator(work.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("BOARD.N")) pieces.push_back(name);
    }
    std::sort(pieces.begin(), pieces.end());
    return pieces;
  }

  TSettings config;
};

TEST_F(Panel, TwoBoardsPlacedTurnedAndMovedPrintAsTheirOwnPagesOnFilmAndA4) {
  const std::string single = BatchPage();
  ASSERT_TRUE(StartInteractive());
  CloseInformationBox();
  ConvertPiece("BOARD.N1");
  ConvertPiece("BOARD.N2");
  EXPECT_EQ(PieceFiles(), (std::vector<std::string>{"BOARD.N1", "BOARD.N2"}));
  PlacePiece(0);
  PlacePiece(1);
  const ScreenBoard placed = FindBoard(tmux->Rows(), "BOARD.N2");
  ASSERT_TRUE(placed.Found()) << tmux->Screen();
  tmux->Keys({"F5"});
  ASSERT_TRUE(tmux->WaitFor([&](const std::string&) {
    const ScreenBoard b = FindBoard(tmux->Rows(), "BOARD.N2");
    return b.Found() && b.right - b.left != placed.right - placed.left;
  })) << tmux->Screen();
  const ScreenBoard turned = FindBoard(tmux->Rows(), "BOARD.N2");
  // Turned about its lower-left corner: its width now runs down the sheet.
  EXPECT_EQ(turned.left, placed.left);
  EXPECT_EQ(turned.bottom, placed.bottom);
  tmux->Keys({"C-F5"});
  for (int i = 0; i < 30; ++i) tmux->Keys({"Right"});
  tmux->Keys({"Enter"});
  ASSERT_TRUE(tmux->WaitFor([&](const std::string&) {
    const ScreenBoard b = FindBoard(tmux->Rows(), "BOARD.N2");
    return b.Found() && b.left == turned.left + 30;
  })) << tmux->Screen();
  const ScreenBoard first = FindBoard(tmux->Rows(), "BOARD.N1");
  const ScreenBoard second = FindBoard(tmux->Rows(), "BOARD.N2");
  ASSERT_TRUE(first.Found()) << tmux->Screen();

  Output("a", "NUTZEN.P01");
  Output("t", "TESTNUTZ.P02");

  // Each board on the film page is its own page's drawing, the second one turned,
  // lying in the cells of its window.
  const GsResult own = RenderPostScript(single, kDpi);
  ASSERT_TRUE(own.Clean()) << own.Log;
  const Bitmap board = DarkCut(own.Page, 0, 0, own.Page.WidthMm(), own.Page.HeightMm());
  const GsResult film = RenderPostScript(work.File("NUTZEN.P01"), kDpi);
  ASSERT_TRUE(film.Clean()) << film.Log;
  const double colMm = 420.0 / 80;
  const double rowMm = config.FilmWidth / 23.0;
  struct Case {
    const char* what;
    ScreenBoard cells;
    Bitmap want;
  };
  const Case cases[] = {{"first", first, board}, {"second, turned", second, Turned(board)}};
  for (const Case& c : cases) {
    const double x0 = c.cells.left * colMm, x1 = c.cells.right * colMm;
    const double y0 = (23 - c.cells.bottom) * rowMm, y1 = (23 - c.cells.top) * rowMm;
    const Bitmap got = DarkCut(film.Page, x0, y0, x1, y1);
    EXPECT_LT(Difference(got, c.want), 0.02) << c.what << ": " << got.width << " × " << got.height
                                             << " against " << c.want.width << " × " << c.want.height;
    // Centred in its cells, to the whole millimetre of the page's translation.
    const double mmPerPixel = 25.4 / kDpi;
    EXPECT_NEAR(got.leftMm + got.width * mmPerPixel / 2, (x0 + x1) / 2, 1.5) << c.what;
    EXPECT_NEAR(got.bottomMm + got.height * mmPerPixel / 2, (y0 + y1) / 2, 1.5) << c.what;
  }
  // Nothing outside the boards' cells.
  long inside = 0;
  for (const Case& c : cases)
    inside += film.Page.DarkPixelsIn(c.cells.left * colMm, (23 - c.cells.bottom) * rowMm,
                                     c.cells.right * colMm, (23 - c.cells.top) * rowMm);
  EXPECT_EQ(inside, film.Page.DarkPixels());

  const GsResult proof = RenderPostScript(work.File("TESTNUTZ.P02"), 72);
  ASSERT_TRUE(proof.Clean()) << proof.Log;
  EXPECT_NEAR(proof.Page.WidthMm(), 297.0, 1.0);
  EXPECT_NEAR(proof.Page.HeightMm(), 210.0, 1.0);
  EXPECT_GT(proof.Page.DarkPixels(), 0);
  const MmBox drawn = proof.Page.DarkBox();
  EXPECT_GE(drawn.X0, 7.0 - 0.5);
  EXPECT_LE(drawn.X1, 7.0 + 284.0 + 0.5);
  EXPECT_LE(drawn.Y1, 7.0 + 196.0 + 0.5);

  // Reset: the boards leave the desktop and every piece file goes; a new panel starts
  // with piece 1 again and leaves nothing behind at the end.
  tmux->Keys({"M-n", "r"});
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return !Contains(s, "BOARD.N"); })) << tmux->Screen();
  EXPECT_TRUE(PieceFiles().empty());
  ConvertPiece("BOARD.N1");
  EXPECT_EQ(PieceFiles(), (std::vector<std::string>{"BOARD.N1"}));
  EXPECT_EQ(Quit(), 0);
  EXPECT_TRUE(PieceFiles().empty());
}

}  // namespace
}  // namespace kovran::test
