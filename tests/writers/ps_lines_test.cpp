// Primitive lines as records: their text, and the pipeline that formats and writes them
// on its own thread.
#include "writers/ps_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/text_file.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

std::string Text(const PsLine& line) {
  char text[kMaxPsLineText];
  return std::string(text, FormatPsLine(text, line));
}

TEST(PsLines, RecordsGiveTheirLines) {
  const struct {
    PsLine line;
    std::string text;
  } cases[] = {
      {PsLine(PsProc::Lin, {1.4, -2.5, 3, 4, 0.5}), "  1 -3 3 4 1 lin\r\n"},
      {PsLine(PsProc::AR, {10, 20, 63}), "  10 20 63 AR\r\n"},
      {PsLine(PsProc::Fbox, {0, 0, 5, 8}), "  0 0 5 8 fbox\r\n"},
      {PsLine(PsProc::Slc0, {}), "  0 slc\r\n"},
      {PsLine(PsProc::Slc1, {}), "  1 slc\r\n"},
      {PsLine(PsProc::Thermal, {100, 200, 30, 3}),
       "  100 200 30 8 82 3 lcirc\r\n  100 200 30 98 172 3 lcirc\r\n"
       "  100 200 30 188 262 3 lcirc\r\n  100 200 30 278 352 3 lcirc\r\n"},
      // A square aperture's line, half its width longer at each end; of no length, the square.
      {PsLine(PsProc::LinSquare, {0, 0, 100, 0, 20}), "  -10 0 110 0 20 lin\r\n"},
      {PsLine(PsProc::LinSquare, {0, 0, 0, 40, 10}), "  0 -5 0 45 10 lin\r\n"},
      {PsLine(PsProc::LinSquare, {7, 8, 7, 8, 10}), "  7 8 10 AQ\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(c.line), c.text);
}

// Thousands of records over many blocks, and texts of every size between them (the
// chunks a drawing pass had drawn elsewhere), reach the file in their order, as
// formatted one by one; a text's memory is free for reuse as soon as it is handed over.
TEST(PsLines, ThePipelineWritesEveryRecordInOrder) {
  TempDir dir;
  ScriptedUI ui;
  std::string expected;
  {
    TTextFile out(dir.File("out.ps"), 63, false, false);
    {
      PsLinePipeline lines(out);
      for (int i = 0; i < 9000; ++i) {
        const PsProc proc = i % 7 == 0 ? PsProc::Thermal : i % 5 == 0 ? PsProc::LinSquare : PsProc::Lin;
        const double v = i * 1.25;
        lines.Add(PsLine(proc, {v, -v, v + 3, 4, 2}));
        expected += Text(PsLine(proc, {v, -v, v + 3, 4, 2}));
        if (i % 1000 == 999) {
          std::string text(static_cast<std::size_t>(i) * 61 % 400000, 'a' + static_cast<char>(i % 26));
          lines.WriteText(text);
          expected += text;
          text.assign(text.size(), '#');
        }
      }
      lines.Finish();
      EXPECT_FALSE(lines.Failed());
      lines.Add(PsLine(PsProc::Slc0, {}));
      expected += "  0 slc\r\n";
    }  // the destructor finishes as well
    out.Close();
    EXPECT_FALSE(out.Failed());
  }
  EXPECT_EQ(dir.Read("out.ps"), expected);
  EXPECT_TRUE(ui.Messages.empty());
}

// A write that fails on the pipeline's thread shows nothing there: the failure waits for
// the file's owner, and is shown once.
TEST(PsLines, AFailedWriteWaitsForTheOwnerToReportIt) {
  ScriptedUI ui;
  TTextFile out("/dev/full", 1, false, false);
  ASSERT_FALSE(out.Failed());
  PsLinePipeline lines(out);
  for (int i = 0; i < 5000; ++i) lines.Add(PsLine(PsProc::AR, {1.0 * i, 2, 3}));
  lines.Finish();
  EXPECT_TRUE(lines.Failed());
  EXPECT_TRUE(ui.Messages.empty());
  out.ReportFailure();
  out.Close();
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Schreibfehler in Datei /dev/full  !"});
}

}  // namespace
}  // namespace kovran::test
