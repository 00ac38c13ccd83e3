// Reading text files: line ends, the 255-byte cut, Ctrl-Z, buffer boundaries, Rewind.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "file_test_util.h"
#include "files/file_access.h"
#include "files/text_file.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

using namespace std::string_literals;

// Puts given bytes into a temporary file, reads them line by line through TTextFile and checks the
// lines along with the AtEnd and Failed states. ReadAll collects the lines up to the call that
// sets AtEnd, while a ScriptedUI created before the file object records the messages. A failure is
// reported once and further reads return empty strings in silence, until Rewind opens the file
// again and clears the state. The later tests turn the direction round: an output is rewound and
// read, and an input is written to.
struct LineCase {
  const char* Name;
  std::string Input;
  std::vector<std::string> Lines;  // every ReadLine up to and including the one that sets AtEnd
};

TEST(TextFileRead, LinesAsTheyAreSplit) {
  // With a buffer of 1024 bytes, the byte after these 1023 is the last one in the first buffer. In
  // the CR LF row that is the CR, and its LF has to be recognised as the first byte of the next
  // buffer.
  const std::string x1023(1023, 'x');
  const std::vector<LineCase> cases = {
      {"CR LF lines", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"last line without end", "ab\r\ncd", {"ab", "cd"}},
      {"lone CR ends a line", "ab\rcd\r", {"ab", "cd"}},
      {"empty line before a lone CR at the end", "ab\r\r", {"ab", ""}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"lone LF ends a line", "ab\ncd\r\n\nx", {"ab", "cd", "", "x"}},
      {"LF lines", "ab\ncd\n", {"ab", "cd"}},
      {"LF CR is two line ends", "ab\n\rcd", {"ab", "", "cd"}},
      {"CR LF CR LF is two line ends", "\r\n\r\n", {"", ""}},
      {"LF of CR LF after a long line", std::string(300, 'a') + "\r\nb\n", {std::string(255, 'a'), "b"}},
      {"300 characters before an LF keep 255",
       std::string(300, 'a') + "\nnext",
       {std::string(255, 'a'), "next"}},
      {"empty file", "", {""}},
      {"Ctrl-Z ends the data",
       "ab\r\ncd\x1A"
       "ef\r\ngh\r\n",
       {"ab", "cd"}},
      {"Ctrl-Z after a line end",
       "ab\r\n\x1A"
       "cd",
       {"ab"}},
      {"Ctrl-Z first",
       "\x1A"
       "ab\r\n",
       {""}},
      {"NUL bytes are characters", "a\0b\r\n\0\r\n"s, {"a\0b"s, "\0"s}},
      {"300 characters keep 255", std::string(300, 'a') + "\r\nnext\r\n", {std::string(255, 'a'), "next"}},
      {"255 characters stay whole", std::string(255, 'b') + "\r\n", {std::string(255, 'b')}},
      {"100000 characters", std::string(100000, 'c') + "\r\nnext", {std::string(255, 'c'), "next"}},
      {"LF of CR LF in the next buffer", x1023 + "\r\nafter", {std::string(255, 'x'), "after"}},
      {"CR ends the buffer, no LF", x1023 + "\rafter", {std::string(255, 'x'), "after"}},
      {"CR ends the buffer and the file", x1023 + "\r", {std::string(255, 'x')}},
      {"LF ends the buffer", x1023 + "\nafter", {std::string(255, 'x'), "after"}},
      {"LF alone at the start of the next buffer",
       x1023 + "\r\n\nafter",
       {std::string(255, 'x'), "", "after"}},
      {"Ctrl-Z in the second buffer",
       "a\r\n" + std::string(2000, 'y') + "\x1A" + "zz",
       {"a", std::string(255, 'y')}},
      {"line end exactly at the buffer end", std::string(1022, 'q') + "\r\nz", {std::string(255, 'q'), "z"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ": " + Visible(c.Input.substr(0, 60)));
    TempDir dir;
    dir.Write("in.txt", c.Input);
    ScriptedUI ui;
    TTextFile file(dir.File("in.txt"), 1, true, false);  // 1 KB: the boundary rows need it
    ASSERT_FALSE(file.Failed());
    // Not even an empty file is at its end before the first read, which is why the empty row still
    // expects one empty line.
    ASSERT_FALSE(file.AtEnd());
    ReadResult read = ReadAll(file);
    EXPECT_EQ(read.Lines, c.Lines);
    // A line end that closes the data adds no empty line: "ab\r\ncd\r\n" gives two lines, and
    // AtEnd is set by the call that returns "cd".
    EXPECT_EQ(read.BeforeEnd + 1, read.Lines.size()) << "AtEnd must come with the last line";
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_TRUE(file.AtEnd());
    EXPECT_FALSE(file.Failed());
    EXPECT_TRUE(ui.Messages.empty());
  }
}

TEST(TextFileRead, BufferSizeIsClamped) {
  TempDir dir;
  dir.Write("in.txt", "x\r\n");
  struct {
    unsigned BufKB;
    // In bytes: 10 gives 10 * 1024 = 10240, 0 is raised to 1 KB, and 100 is lowered to 63 KB, that
    // is 63 * 1024 = 64512.
    std::size_t Expected;
  } const cases[] = {{0, 1024}, {1, 1024}, {10, 10240}, {63, 64512}, {100, 64512}};
  for (const auto& c : cases) {
    TTextFile file(dir.File("in.txt"), c.BufKB, true, false);
    EXPECT_EQ(file.BufSize(), c.Expected) << "BufKB " << c.BufKB;
    EXPECT_EQ(file.ReadLine(), "x") << "BufKB " << c.BufKB;
  }
}

TEST(TextFileRead, MissingFileFailsOnceAndReadsNothing) {
  TempDir dir;
  const std::string name = dir.File("fehlt.txt");
  ScriptedUI ui;
  TTextFile file(name, 10, true, false);
  EXPECT_TRUE(file.Failed());
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "");
  EXPECT_EQ(file.ReadLine(), "");
  // The constructor has reported the failure, so the two reads after it must not add a message.
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Datei " + name + " nicht gefunden !");
  EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
  EXPECT_EQ(ui.Messages[0].Buttons, unsigned{mbOK});
}

TEST(TextFileRead, NameIsShownAsPassed) {
  TempDir dir;
  // The temporary directory is empty, so the relative name is sure to be missing.
  ScopedCwd cwd(dir.Path());
  ScriptedUI ui;
  TTextFile file("./sub/../Fehlt.Grb", 10, true, false);
  ASSERT_EQ(ui.Messages.size(), 1u);
  // The message keeps the dots and the letter case; a name resolved or converted on the way would
  // show here.
  EXPECT_EQ(ui.Messages[0].Text, "Datei ./sub/../Fehlt.Grb nicht gefunden !");
}

TEST(TextFileRead, NameWithNulIsNotCut) {
  TempDir dir;
  // A name cut at its NUL byte, as a C string would be, would open this file and deliver its line.
  dir.Write("a", "secret\r\n");
  ScriptedUI ui;
  TTextFile file(dir.File("a") + "\0b"s, 10, true, false);
  EXPECT_TRUE(file.Failed());
  EXPECT_EQ(file.ReadLine(), "");
  ASSERT_EQ(ui.Messages.size(), 1u);
}

// Access denied at opening is no failure yet; reading then reports it, once.
TEST(TextFileRead, AccessDeniedFailsAtTheFirstRead) {
  TempDir dir;
  dir.Write("in.txt", "x\r\n");
  // The probe answers EACCES for any path and access until the end of the test, so the refusal
  // does not depend on the user who runs it.
  ScopedProbeOverride denied([](const std::string&, FileAccess) { return EACCES; });
  ScriptedUI ui;
  TTextFile file(dir.File("in.txt"), 10, true, false);
  EXPECT_FALSE(file.Failed());
  EXPECT_FALSE(file.AtEnd());
  EXPECT_TRUE(ui.Messages.empty());
  EXPECT_EQ(file.ReadLine(), "");
  EXPECT_TRUE(file.Failed());
  // Unlike the statement file, a text file sets AtEnd on a read error, so a loop on AtEnd ends by
  // itself.
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "");
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Lesefehler in Datei " + dir.File("in.txt") + "  !");
}

TEST(TextFileRead, DirectoryFailsAtTheFirstRead) {
  TempDir dir;
  ScriptedUI ui;
  // The system lets a directory be opened for reading and refuses the read itself, so the failure
  // comes with the first line.
  TTextFile file(dir.Path(), 10, true, false);
  EXPECT_FALSE(file.Failed());
  EXPECT_EQ(file.ReadLine(), "");
  EXPECT_TRUE(file.Failed());
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Lesefehler in Datei " + dir.Path() + "  !");
}

TEST(TextFileRead, RewindReadsAgainAndClearsAFailure) {
  TempDir dir;
  const std::string name = dir.File("in.txt");
  ScriptedUI ui;
  TTextFile file(name, 1, true, false);  // missing at first
  ASSERT_TRUE(file.Failed());
  // The file appears after the constructor has failed, so Rewind must open it by name. The 3000
  // characters reach over several 1 KB buffers, which also makes the second Rewind start from a
  // buffer filled from further on.
  dir.Write("in.txt", "G01*\r\n" + std::string(3000, 'x') + "\r\nend");
  file.Rewind();
  EXPECT_FALSE(file.Failed());
  EXPECT_FALSE(file.AtEnd());
  const std::vector<std::string> expected = {"G01*", std::string(255, 'x'), "end"};
  EXPECT_EQ(ReadAll(file).Lines, expected);
  file.Rewind();
  EXPECT_EQ(ReadAll(file).Lines, expected);
  // This is the message from the constructor; the successful rewinds and readings have added none.
  EXPECT_EQ(ui.Messages.size(), 1u);

  // An open descriptor could still read the removed file. The failure below therefore shows that
  // Rewind opens the name anew.
  std::remove(name.c_str());
  file.Rewind();
  EXPECT_TRUE(file.Failed());
  EXPECT_TRUE(file.AtEnd());
  // Rewind cleared the earlier failure, so the new one is reported again: once for each failed
  // opening, not once for each object.
  ASSERT_EQ(ui.Messages.size(), 2u);
  EXPECT_EQ(ui.Messages[1].Text, "Datei " + name + " nicht gefunden !");
}

TEST(TextFileRead, RewindAfterWritingReadsTheOutput) {
  TempDir dir;
  ScriptedUI ui;
  TTextFile file(dir.File("out.txt"), 1, false, false);
  // The lines come to 5390 bytes, that is five buffers of 1024 and 270 bytes more. Rewind must
  // write out that rest before it reads, or the last lines would be missing.
  for (int i = 0; i < 500; ++i) file.WriteLine("Zeile " + std::to_string(i));
  file.Rewind();
  ASSERT_FALSE(file.Failed());
  ReadResult read = ReadAll(file);
  ASSERT_EQ(read.Lines.size(), 500u);
  EXPECT_EQ(read.Lines[0], "Zeile 0");
  EXPECT_EQ(read.Lines[499], "Zeile 499");
  EXPECT_TRUE(ui.Messages.empty());
}

TEST(TextFileRead, WriteLineOnAnInputFails) {
  TempDir dir;
  dir.Write("in.txt", "a\r\nb\r\n");
  ScriptedUI ui;
  TTextFile file(dir.File("in.txt"), 10, true, false);
  file.WriteLine("x");
  EXPECT_TRUE(file.Failed());
  // The file has already failed, so the second attempt is silent.
  file.WriteLine("y");
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Schreibfehler in Datei " + dir.File("in.txt") + "  !");
  // The refused writes must leave the input's contents as they were.
  EXPECT_EQ(dir.Read("in.txt"), "a\r\nb\r\n");
}

}  // namespace
}  // namespace kovran::test
