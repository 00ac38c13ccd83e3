// A byte range of a Gerber file read as statements, beside the file object that owns the
// descriptor, and the file object's position and seek that the range is planned with.
#include "files/statement_range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "file_test_util.h"
#include "files/statement_file.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

using namespace std::string_literals;

// Each statement with the position after it.
using Statements = std::vector<std::pair<std::string, std::uint64_t>>;

template <typename Input>
Statements ReadFrom(Input& input) {
  Statements read;
  while (!input.AtEnd() && !input.Failed()) {
    std::string s = input.ReadLine();
    read.emplace_back(std::move(s), input.Position());
  }
  return read;
}

// From every statement boundary of the whole reading, the range to the end of the data
// and the file object sought there read the same statements as the whole reading did.
TEST(StatementRange, ReadsFromEveryBoundaryAsTheWholeReading) {
  std::string big = "%FSLAX23Y23*%\r\n";
  for (int i = 0; i < 2500; ++i) {
    big += "X" + std::to_string(i) + ".5Y-2D01*\r\n";
    if (i % 97 == 0) big += "%ADD" + std::to_string(i) + "C,0.1" + std::string(i % 700, ' ') + "*%";
  }
  const std::string inputs[] = {
      "G01X100Y-200D01*\r\nX1.5Y2*",
      "%FSLAX23Y23*%\r\n%MOIN*%\r\nD10*\r\nX0Y0D02*M02*",
      "X1%AB%*Y2*X1%AB%Y2**\r\n*$#^X1**\r\n",
      "X1$Y2#Z3^A4\nB5\rC6*X7",
      "X" + std::string(299, '7') + "*Y1*",
      "X1*X2\x1A"
      "X3*"s,
      big,
  };
  for (const std::string& text : inputs) {
    SCOPED_TRACE(Visible(text.substr(0, 50)));
    TempDir dir;
    dir.Write("in.grb", text);
    ScriptedUI ui;
    TStatementFile file(dir.File("in.grb"), 1, true, false);
    const Statements whole = ReadFrom(file);
    const std::uint64_t dataEnd = whole.back().second;
    for (std::size_t i = 0; i + 1 < whole.size(); i += whole.size() > 100 ? 37 : 1) {
      const Statements rest(whole.begin() + static_cast<std::ptrdiff_t>(i) + 1, whole.end());
      TStatementRange range(file.Descriptor(), whole[i].second, dataEnd);
      EXPECT_EQ(ReadFrom(range), rest) << "range from " << whole[i].second;
      EXPECT_FALSE(range.Failed());
      file.SeekTo(whole[i].second);
      EXPECT_EQ(ReadFrom(file), rest) << "file sought to " << whole[i].second;
    }
    EXPECT_TRUE(ui.Messages.empty());
  }
}

// The range that reads in place hands out what it holds up to its end, never beyond.
TEST(StatementRange, UnreadStopsAtTheRangeEnd) {
  TempDir dir;
  dir.Write("in.grb", "X1Y1D02*X2Y2D01*X3Y3D01*");
  ScriptedUI ui;
  TStatementFile file(dir.File("in.grb"), 1, true, false);
  TStatementRange range(file.Descriptor(), 8, 16);
  EXPECT_EQ(range.Unread(), "X2Y2D01*");
  range.Skip(8);
  EXPECT_EQ(range.Position(), 16u);
  EXPECT_EQ(range.Unread(), "");
  EXPECT_EQ(range.ReadLine(), "");
  EXPECT_TRUE(range.AtEnd());
  EXPECT_FALSE(range.Failed());
}

// A range planned on other contents than the file now has fails without a word.
TEST(StatementRange, AChangedFileFailsSilently) {
  TempDir dir;
  dir.Write("in.grb", "X1*X2\x1AX3*"s);
  ScriptedUI ui;
  TStatementFile file(dir.File("in.grb"), 1, true, false);
  const struct {
    std::uint64_t begin, end;
  } ranges[] = {{0, 9}, {3, 40}};  // over the Ctrl-Z; past the end of the file
  for (const auto& r : ranges) {
    TStatementRange range(file.Descriptor(), r.begin, r.end);
    ReadFrom(range);
    EXPECT_TRUE(range.Failed()) << r.begin << ".." << r.end;
    EXPECT_EQ(range.ReadLine(), "");
  }
  EXPECT_TRUE(ui.Messages.empty());
}

}  // namespace
}  // namespace kovran::test
