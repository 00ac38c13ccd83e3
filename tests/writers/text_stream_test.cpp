// The bytes of a drawing pass written on a thread of their own: in their order, from
// wherever the output stands, and a failed write left to the output's owner.
#include "writers/text_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/text_file.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

// Pieces from one byte to several blocks, after lines that leave the output at an odd
// offset, and lines again after the stream.
TEST(TextStream, PiecesOfEverySizeReachTheFileInTheirOrder) {
  TempDir dir;
  ScriptedUI ui;
  std::string expected;
  {
    TTextFile out(dir.File("out.dxf"), 63, false, false);
    out.WriteLine("  0");
    expected += "  0\r\n";
    {
      TextStream stream(out);
      for (std::size_t i = 0; i < 400; ++i) {
        std::string piece(i * i * 37 % 700000 + 1, static_cast<char>('a' + i % 26));
        stream.Put(piece);
        expected += piece;
        piece.assign(piece.size(), '#');  // copied: the caller's memory is free again
      }
      stream.Finish();
      EXPECT_FALSE(stream.Failed());
      stream.Put("last");
      expected += "last";
    }  // the destructor finishes as well
    out.WriteLine("EOF");
    expected += "EOF\r\n";
    out.Close();
    EXPECT_FALSE(out.Failed());
  }
  EXPECT_EQ(dir.Read("out.dxf"), expected);
  EXPECT_TRUE(ui.Messages.empty());
}

TEST(TextStream, AFailedWriteWaitsForTheOwnerToReportIt) {
  ScriptedUI ui;
  TTextFile out("/dev/full", 1, false, false);
  ASSERT_FALSE(out.Failed());
  {
    TextStream stream(out);
    for (int i = 0; i < 100; ++i) stream.Put(std::string(30000, 'x'));
    stream.Finish();
    EXPECT_TRUE(stream.Failed());
  }
  EXPECT_TRUE(ui.Messages.empty());
  out.ReportFailure();
  out.Close();
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Schreibfehler in Datei /dev/full  !"});
}

}  // namespace
}  // namespace kovran::test
