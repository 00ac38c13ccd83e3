#include "aborted_output.h"

#include <gtest/gtest.h>

#include <deque>

namespace kovran::test {

void ExpectAbortsLeaveThePreviousOutput(const TempDir& dir, ScriptedUI& ui, const std::string& outputFile,
                                        const std::string& dCode, const ConvertStatements& convert) {
  // Polls come at every 50th statement: the two of the extent pass are answered "Nein",
  // the first of the drawing pass "Abbruch", after the output was opened.
  std::vector<std::string> flashes = {dCode};
  for (int i = 0; i < 120; ++i) flashes.push_back("X" + std::to_string(i * 10) + "Y0D03");
  struct Row {
    std::string name;
    std::vector<std::string> statements;
    std::deque<std::uint16_t> answers;
    bool opened;
  };
  const std::vector<Row> rows = {
      {"the user aborts in the drawing pass", flashes, {cmNo, cmNo, cmCancel}, true},
      {"an unknown statement", {dCode, "X0Y0D03", "Q7"}, {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(outputFile + ": " + row.name);
    dir.Write(outputFile, "previous output");
    ui.AbortRequests.assign(row.opened ? 10 : 0, true);
    ui.Answers = row.answers;
    ui.Messages.clear();
    const std::unique_ptr<TConverter> converter = convert(row.statements);
    EXPECT_TRUE(converter->Aborted());
    EXPECT_EQ(ui.RowText(6).starts_with(" Ausgabe-Dateiformat"), row.opened);
    if (row.opened) {
      EXPECT_EQ(ui.RowText(10), " Konversion abgebrochen !");
    }
    EXPECT_EQ(dir.Read(outputFile), "previous output");
    EXPECT_EQ(dir.HiddenNames(), std::vector<std::string>{});
  }
}

}  // namespace kovran::test
