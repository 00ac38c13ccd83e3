// Writing text files: CR LF, buffering, the overwrite question, refused and failing
// outputs, printer ports through the spooler.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "file_test_util.h"
#include "files/file_access.h"
#include "files/text_file.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

using namespace std::string_literals;

// Writes lines and raw bytes through TTextFile, closes it and compares the resulting file byte for
// byte with a string built alongside. Output collects in a buffer, so an error may show as late as
// Close, and callers check Failed after it. The constructor settles whether the name may be
// written, asking first if an existing file would be lost. A failure is reported once through the
// ScriptedUI, and later calls stay silent. Printer names take another path: their output goes to a
// fake spooler whose success or failure the tests script.
TEST(TextFileWrite, LinesEndInCrLfAndCrossBuffersWhole) {
  TempDir dir;
  ScriptedUI ui;
  std::string expected;
  {
    TTextFile file(dir.File("out.ps"), 1, false, false);
    ASSERT_FALSE(file.Failed());
    // The cases are a CR LF inside a line, which passes unchanged, an empty line, which gives CR
    // LF alone, a line longer than several buffers, and a NUL byte, which the string literal's s
    // suffix preserves.
    for (const std::string& line : {"%!PS"s, "a\r\nb"s, ""s, std::string(5000, 'z'), "\0x"s}) {
      file.WriteLine(line);
      expected += line + "\r\n";
    }
    for (int i = 0; i < 300; ++i) {
      file.WriteLine(std::to_string(i) + " 0 moveto");
      expected += std::to_string(i) + " 0 moveto\r\n";
    }
    // The last part-filled buffer goes out here, so Failed speaks for the whole output only after
    // Close.
    file.Close();
    EXPECT_FALSE(file.Failed());
  }
  EXPECT_EQ(dir.Read("out.ps"), expected);
  EXPECT_TRUE(ui.Messages.empty());
}

// Bytes written as they stand mix with lines into one stream, also in pieces larger
// than the 1 KB buffer and pieces that end inside a line.
TEST(TextFileWrite, BytesMixWithLines) {
  TempDir dir;
  ScriptedUI ui;
  std::string expected;
  {
    TTextFile file(dir.File("out.ps"), 1, false, false);
    for (int i = 0; i < 300; ++i) {
      const std::string line = "  " + std::to_string(i * 7) + " lin";
      if (i % 3 == 0) {
        file.WriteLine(line);
        expected += line + "\r\n";
      } else {
        // Each piece ends in the middle of a line, so what comes next continues after "  1". The
        // long form has 1505 bytes, more than the buffer holds; it occurs at i = 1, 101, 151 and
        // 251, as 51 and 201 are multiples of 3 and go through WriteLine.
        const std::string bytes = (i % 50 == 1 ? std::string(1500, 'x') : line) + "\r\n  1";
        file.WriteBytes(bytes);
        expected += bytes;
      }
    }
    // Bytes that fill the buffer to its end, then pieces of several buffers arriving at
    // the empty buffer, which go to the file directly.
    for (const std::size_t size :
         {1024 - expected.size() % 1024, std::size_t{3 * 1024 + 5}, std::size_t{2048}}) {
      // The three sizes are computed once, before the loop extends expected. With 5000 bytes so
      // far, 5000 % 1024 is 904, so the first piece would be 120 bytes and end at 5120, a buffer
      // boundary. At an exact multiple it is a whole buffer, not zero bytes.
      const std::string piece(size, static_cast<char>('a' + size % 26));
      file.WriteBytes(piece);
      expected += piece;
    }
    file.WriteLine("end");
    expected += "end\r\n";
    file.Close();
    EXPECT_FALSE(file.Failed());
    file.WriteBytes("late");
    EXPECT_TRUE(file.Failed()) << "a closed file takes no bytes";
  }
  EXPECT_EQ(dir.Read("out.ps"), expected);
  // The one message belongs to the late write, since the file had not failed when it was closed.
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Schreibfehler in Datei " + dir.File("out.ps") + "  !");
}

TEST(TextFileWrite, DestructorKeepsWhatWasWritten) {
  TempDir dir;
  { TTextFile(dir.File("out.txt"), 10, false, false).WriteLine("kept"); }
  // The temporary object is destroyed at the end of its statement without a Close, so its
  // destructor has to write out the six bytes still in the buffer.
  EXPECT_EQ(dir.Read("out.txt"), "kept\r\n");
}

TEST(TextFileWrite, OverwriteQuestion) {
  struct {
    const char* Name;
    bool Exists;
    bool Ask;
    // The rows that expect no question hold cmCancel, so a question asked there by mistake would
    // also leave the file unwritten.
    std::uint16_t Answer;
    bool Asked;
    bool Written;
  } const cases[] = {
      {"exists, answer Ja", true, true, cmYes, true, true},
      {"exists, answer Abbruch", true, true, cmCancel, true, false},
      {"exists, any other answer", true, true, cmNo, true, false},
      {"exists, no question wanted", true, false, cmCancel, false, true},
      {"new file", false, true, cmCancel, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const std::string name = dir.File("Platine.ps");
    if (c.Exists) dir.Write("Platine.ps", "old");
    ScriptedUI ui;
    ui.Answers.push_back(c.Answer);
    {
      TTextFile file(name, 10, false, c.Ask);
      EXPECT_EQ(file.Failed(), !c.Written);
      EXPECT_EQ(file.AtEnd(), !c.Written);
      // After a refusal this write and the Close below must do nothing and show nothing; the
      // question stays the one message.
      file.WriteLine("new");
      file.Close();
    }
    if (c.Asked) {
      ASSERT_EQ(ui.Messages.size(), 1u);
      EXPECT_EQ(ui.Messages[0].Text, "Datei " + name + " überschreiben ?");
      EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Warning);
      EXPECT_EQ(ui.Messages[0].Buttons, unsigned{mbYes | mbCancel});
    } else {
      EXPECT_TRUE(ui.Messages.empty());
    }
    // The old contents survive a refusal, so the file must not be emptied before the answer is
    // known.
    EXPECT_EQ(dir.Read("Platine.ps"), c.Written ? "new\r\n" : "old");
  }
}

TEST(TextFileWrite, RefusedOutputs) {
  TempDir dir;
  // The name with a NUL byte would reach this file if it were cut there; its contents are checked
  // after the loop.
  dir.Write("old.ps", "old");
  struct {
    const char* Name;
    std::string File;
    std::string Message;
  } const cases[] = {
      {"directory missing", dir.File("nicht/da.ps"),
       "Datei " + dir.File("nicht/da.ps") + " kann nicht angelegt werden !"},
      {"a directory", dir.Path(), "Datei " + dir.Path() + " schreibgeschützt !"},
      {"name with a NUL byte", dir.File("old.ps") + "\0x"s,
       "Datei " + dir.File("old.ps") + "\0x"s + " kann nicht angelegt werden !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ScriptedUI ui;
    // The overwrite question is wanted, yet each name is refused with an error and without a
    // question.
    TTextFile file(c.File, 10, false, true);
    EXPECT_TRUE(file.Failed());
    EXPECT_TRUE(file.AtEnd());
    file.WriteLine("x");
    file.Close();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, c.Message);
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
  }
  EXPECT_EQ(dir.Read("old.ps"), "old");
}

// Root may write any file, so the refusal comes from a probe that denies access.
TEST(TextFileWrite, WriteProtectedFileIsNeitherAskedForNorTouched) {
  TempDir dir;
  dir.Write("ro.ps", "old");
  // Reading is allowed and any other access denied, so the file is seen to exist but may not be
  // written.
  ScopedProbeOverride denied(
      [](const std::string&, FileAccess access) { return access == FileAccess::Read ? 0 : EACCES; });
  ScriptedUI ui;
  // Consent lies ready, so a question asked before the protection is tested would let the output
  // through.
  ui.Answers.push_back(cmYes);
  TTextFile file(dir.File("ro.ps"), 10, false, true);
  EXPECT_TRUE(file.Failed());
  file.WriteLine("x");
  file.Close();
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Datei " + dir.File("ro.ps") + " schreibgeschützt !");
  EXPECT_EQ(dir.Read("ro.ps"), "old");
}

TEST(TextFileWrite, WriteProtectedByPermissions) {
  TempDir dir;
  dir.Write("ro.ps", "old");
  ::chmod(dir.File("ro.ps").c_str(), 0444);
  ScriptedUI ui;
  // No probe override here: the refusal comes from the mode 0444, which grants reading and no
  // writing.
  TTextFile file(dir.File("ro.ps"), 10, false, true);
  EXPECT_TRUE(file.Failed());
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Datei " + dir.File("ro.ps") + " schreibgeschützt !");
}

TEST(TextFileWrite, LongPathIsUsedWhole) {
  TempDir dir;
  const std::string name = dir.File(std::string(120, 'n') + ".ps");
  // The file name alone has 123 characters, so the limit is passed wherever the temporary
  // directory lies.
  ASSERT_GT(name.size(), 79u);
  ScriptedUI ui;
  TTextFile file(name, 10, false, false);
  file.WriteLine("x");
  file.Close();
  EXPECT_FALSE(file.Failed());
  EXPECT_EQ(file.Name(), name);
  EXPECT_EQ(dir.Read(std::string(120, 'n') + ".ps"), "x\r\n");
}

// A full disk: the error shows when a buffer is flushed, once; nothing after it.
TEST(TextFileWrite, WriteErrorIsReportedExactlyOnce) {
  struct {
    const char* Name;
    int Lines;
    // A line takes 30 characters and CR LF, 32 bytes. One line waits in the 1 KB buffer until
    // Close, while 32 lines fill it, so 2000 lines meet the error long before Close.
    bool FailedBeforeClose;
  } const cases[] = {
      {"small output fails at Close", 1, false},
      {"large output fails at the first full buffer", 2000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ScriptedUI ui;
    // This Linux device can be opened like a file but answers each write with "no space left", so
    // the constructor succeeds.
    TTextFile file("/dev/full", 1, false, false);
    ASSERT_FALSE(file.Failed());
    for (int i = 0; i < c.Lines; ++i) file.WriteLine("0 0 moveto 10 10 lineto stroke");
    EXPECT_EQ(file.Failed(), c.FailedBeforeClose);
    file.Close();
    file.WriteLine("after");
    file.Close();
    EXPECT_TRUE(file.Failed());
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Schreibfehler in Datei /dev/full  !");
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
  }
}

TEST(TextFileWrite, DestructorNeverReports) {
  ScriptedUI ui;
  { TTextFile("/dev/full", 10, false, false).WriteLine("lost"); }
  // A write error found by the destructor is lost without a word; a caller who needs to know must
  // call Close and then test Failed.
  EXPECT_TRUE(ui.Messages.empty());
}

TEST(TextFileWrite, WriteAfterCloseFails) {
  TempDir dir;
  ScriptedUI ui;
  TTextFile file(dir.File("out.txt"), 10, false, false);
  file.WriteLine("a");
  file.Close();
  file.WriteLine("b");
  EXPECT_TRUE(file.Failed());
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Schreibfehler in Datei " + dir.File("out.txt") + "  !");
  // The second line was refused, so the file holds what was there at Close.
  EXPECT_EQ(dir.Read("out.txt"), "a\r\n");
}

TEST(TextFileWrite, ReadLineOnAnOutputFails) {
  TempDir dir;
  ScriptedUI ui;
  TTextFile file(dir.File("out.txt"), 10, false, false);
  file.WriteLine("a");
  EXPECT_EQ(file.ReadLine(), "");
  EXPECT_TRUE(file.Failed());
  // A read loop on an output ends at once, as the failed read sets AtEnd.
  EXPECT_TRUE(file.AtEnd());
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Lesefehler in Datei " + dir.File("out.txt") + "  !");
}

// Printer ports never ask, whatever lies in the working directory under that name, and
// their output reaches the spooler whole.
TEST(TextFileWrite, PrinterPortPrintsThroughTheSpooler) {
  TempDir work;
  ScopedCwd cwd(work.Path());
  for (const char* name : {"LPT1", "lpt1", "Lpt1:", "LPT1:", "prn"}) {
    SCOPED_TRACE(name);
    work.Write(name, "not a printer");
    FakeSpooler spooler("exec /bin/cat > \"$KOVRAN_TEST_SPOOL\"");
    // The script takes the job's path from this variable, so it must be set before the printer is
    // opened.
    ScopedEnv spool("KOVRAN_TEST_SPOOL", spooler.Dir().File("job"));
    ScriptedUI ui;
    // If the question were asked after all, this answer would refuse the output, and the message
    // would show as well.
    ui.Answers.push_back(cmCancel);
    std::string expected;
    {
      TTextFile file(name, 1, false, true);
      EXPECT_FALSE(file.Failed());
      // The 400 lines come to 4290 bytes, more than four buffers of 1 KB, so the job reaches the
      // spooler in several pieces.
      for (int i = 0; i < 400; ++i) {
        file.WriteLine("Zeile " + std::to_string(i));
        expected += "Zeile " + std::to_string(i) + "\r\n";
      }
      file.Close();
      EXPECT_FALSE(file.Failed());
    }
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(spooler.Dir().Read("job"), expected);
    EXPECT_EQ(work.Read(name), "not a printer");
  }
}

TEST(TextFileWrite, PrinterNotReady) {
  struct {
    const char* Name;
    const char* Spooler;  // shell body of the fake `lp`; empty: no spooler at all
    // A line is 10 bytes with its CR LF. Three lines fit into the 5 KB buffer and go out at Close;
    // 3000 lines are 30000 bytes, so writing starts while lines still arrive.
    int Lines;
  } const cases[] = {
      {"spooler fails at the end", "/bin/cat > /dev/null; exit 1", 3},
      {"spooler fails at once, small job", "exit 1", 3},
      {"spooler fails at once, large job", "exit 1", 3000},
      {"no spooler", "", 3},
      {"no spooler, large job", "", 3000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeSpooler spooler(c.Spooler);
    ScriptedUI ui;
    TTextFile file("LPT1", 5, false, true);
    // Opening a printer does not fail, even with no spooler present; the trouble shows later.
    EXPECT_FALSE(file.Failed());
    for (int i = 0; i < c.Lines; ++i) file.WriteLine("showpage");
    file.Close();
    EXPECT_TRUE(file.Failed());
    // A failed write and a failed end of the same job must not both be reported.
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Drucker an Schnittstelle LPT1 nicht bereit !");
    EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
  }
}

}  // namespace
}  // namespace kovran::test
