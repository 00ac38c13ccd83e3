// The prolog's copy into the page: every line whole, whatever its length and line end,
// with CR LF after it, also where a line is copied in pieces.
#include "writers/ps_prolog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/dos_files.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

constexpr std::size_t kPiece = TPrologFile::kPieceBytes;

TEST(CopyProlog, LinesOfAnyLengthAndLineEndBecomeCrLfLines) {
  ScriptedUI ui;
  TempDir dir;
  SetProgramDir(dir.Path());
  struct Case {
    std::string Label;
    std::vector<std::size_t> Lengths;  // of the lines, each of its own letter
  };
  const Case cases[] = {
      {"short lines", {0, 1, 80}},
      {"around one piece", {kPiece - 1, kPiece, kPiece + 1}},
      {"several pieces", {3 * kPiece, 2 * kPiece + 7}},
      {"a last line of exactly one piece", {5, kPiece}},
  };
  for (const Case& c : cases) {
    for (const std::string lineEnd : {"\r\n", "\r", "\n"}) {
      for (const bool lastEnded : {true, false}) {
        std::string prolog;
        std::string expected;
        char letter = 'a';
        for (std::size_t i = 0; i < c.Lengths.size(); ++i, ++letter) {
          const std::string line(c.Lengths[i], letter);
          prolog += line;
          if (i + 1 < c.Lengths.size() || lastEnded) prolog += lineEnd;
          expected += line + "\r\n";
        }
        const std::string label = c.Label + (lastEnded ? ", ended" : ", last line open") + ", end " +
                                  std::to_string(lineEnd.size()) + (lineEnd == "\n" ? " LF" : "");
        dir.Write("KOVRAN.PSP", prolog);
        {
          TTextFile out(dir.File("OUT.PS"), 1, false, false);
          EXPECT_TRUE(CopyProlog(out)) << label;
          out.Close();
        }
        EXPECT_EQ(dir.Read("OUT.PS"), expected) << label;
      }
    }
  }
  EXPECT_TRUE(ui.Messages.empty());
  SetProgramDir("");
}

}  // namespace
}  // namespace kovran::test
