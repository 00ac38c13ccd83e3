// Record files: exact records written and read, short records, Seek, refused files.
#include "files/record_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "file_test_util.h"
#include "files/file_access.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

// Checks TRecordFile against files whose bytes are known: Numbered and Counted build recognisable
// records, Bytes turns them into the string the file should hold, and Garbage fills a buffer
// before a read. Errors are followed in two places, the Failed flag and the messages a ScriptedUI
// collects, which must exist before the file object because opening can already report. Where a
// test expects written bytes without calling Close, the file object sits in an inner block so that
// its destructor has run before the file is read.
constexpr std::uint16_t kSize = 37;
using Record = std::array<std::uint8_t, kSize>;

// Byte i holds n + i, so Numbered(1) is 1 to 37 and Numbered(2) is 2 to 38: neighbouring records
// differ in every byte, and a read off by one byte shows.
Record Numbered(std::uint8_t n) {
  Record rec{};
  for (std::size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<std::uint8_t>(n + i);
  return rec;
}

std::string Bytes(const Record& rec) { return std::string(rec.begin(), rec.end()); }

// Neither zero nor a numbered record, so a Read that leaves the buffer untouched cannot pass for
// one that zeroed it.
Record Garbage() {
  Record rec;
  rec.fill(0xAA);
  return rec;
}

TEST(RecordFile, WritesRecordsExactly) {
  TempDir dir;
  ScriptedUI ui;
  {
    TRecordFile file(dir.File("out.bld"), kSize, false, false);
    ASSERT_FALSE(file.Failed());
    for (int n = 1; n <= 3; ++n) file.Write(Numbered(static_cast<std::uint8_t>(n)));
    std::array<std::uint8_t, 3> shortRec = {9, 9, 9};
    file.Write(shortRec);  // padded with zeros
    file.Close();
    EXPECT_FALSE(file.Failed());
  }
  // The three bytes given and 34 zeros fill one record of 37, which keeps the file a whole number
  // of records long.
  Record padded{};
  padded[0] = padded[1] = padded[2] = 9;
  EXPECT_EQ(dir.Read("out.bld"),
            Bytes(Numbered(1)) + Bytes(Numbered(2)) + Bytes(Numbered(3)) + Bytes(padded));
  EXPECT_TRUE(ui.Messages.empty());
}

// Reading to the end: AtEnd after the last whole record, zeros afterwards; a short last
// record is a read error, shown once.
TEST(RecordFile, ReadsToTheEnd) {
  struct {
    const char* Name;
    std::size_t TailBytes;  // after two whole records
  } const cases[] = {{"whole records", 0}, {"short last record", 10}, {"one byte too many", 1}};
  // With a tail of 10 the file has 84 bytes: two records take 74, and the third Read finds 10 of
  // the 37 it needs. The partial bytes are not handed out; the caller gets zeros.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    dir.Write("in.bld", Bytes(Numbered(1)) + Bytes(Numbered(2)) + std::string(c.TailBytes, '\x55'));
    ScriptedUI ui;
    TRecordFile file(dir.File("in.bld"), kSize, true, false);
    ASSERT_FALSE(file.Failed());
    EXPECT_FALSE(file.AtEnd());
    Record rec = Garbage();
    file.Read(rec);
    EXPECT_EQ(rec, Numbered(1));
    EXPECT_FALSE(file.AtEnd());
    file.Read(rec);
    EXPECT_EQ(rec, Numbered(2));
    // AtEnd asks whether bytes are left, not whether a whole record is: a single extra byte keeps
    // it false.
    EXPECT_EQ(file.AtEnd(), c.TailBytes == 0);
    // The second round shows that a repeated Read gives zeros again without a second message.
    for (int again = 0; again < 2; ++again) {
      rec = Garbage();
      file.Read(rec);
      EXPECT_EQ(rec, Record{});
    }
    // Reading on after the last whole record is no failure; only a partial record sets Failed.
    EXPECT_EQ(file.Failed(), c.TailBytes != 0);
    if (c.TailBytes == 0) {
      EXPECT_TRUE(ui.Messages.empty());
    } else {
      ASSERT_EQ(ui.Messages.size(), 1u);
      EXPECT_EQ(ui.Messages[0].Text, "Lesefehler in Datei " + dir.File("in.bld") + "  !");
      EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
    }
  }
}

TEST(RecordFile, Seek) {
  TempDir dir;
  dir.Write("in.bld", Bytes(Numbered(1)) + Bytes(Numbered(2)) + Bytes(Numbered(3)));
  ScriptedUI ui;
  TRecordFile file(dir.File("in.bld"), kSize, true, false);
  Record rec;
  // Seek counts records from 0, so this goes to byte 37, the start of the second record.
  file.Seek(1);
  EXPECT_FALSE(file.AtEnd());
  file.Read(rec);
  EXPECT_EQ(rec, Numbered(2));
  file.Seek(0);
  file.Read(rec);
  EXPECT_EQ(rec, Numbered(1));
  // Three records have the indexes 0 to 2; index 3 is the position just behind them and counts as
  // the end.
  file.Seek(3);
  EXPECT_TRUE(file.AtEnd());
  EXPECT_TRUE(ui.Messages.empty());

  TRecordFile past(dir.File("in.bld"), kSize, true, false);
  // Far behind the 111 bytes of the file, yet only AtEnd reports it; a negative index, below, is
  // an error.
  past.Seek(100000);
  EXPECT_TRUE(past.AtEnd());
  EXPECT_FALSE(past.Failed());

  TRecordFile negative(dir.File("in.bld"), kSize, true, false);
  negative.Seek(-1);
  EXPECT_TRUE(negative.Failed());
  // A valid Seek does not clear the failure: the Read after it still gives zeros, and no further
  // message appears.
  negative.Seek(0);
  negative.Read(rec);
  EXPECT_EQ(rec, Record{});
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Indexfehler in Datei " + dir.File("in.bld") + "  !");
}

// Init leaves AtEnd false, so an empty file reads as a short record; Seek(0) tells first.
TEST(RecordFile, EmptyFile) {
  TempDir dir;
  dir.Write("empty.bld", "");
  ScriptedUI ui;
  TRecordFile sought(dir.File("empty.bld"), kSize, true, false);
  sought.Seek(0);
  EXPECT_TRUE(sought.AtEnd());
  Record rec = Garbage();
  sought.Read(rec);
  EXPECT_EQ(rec, Record{});
  EXPECT_TRUE(ui.Messages.empty());

  TRecordFile read(dir.File("empty.bld"), kSize, true, false);
  EXPECT_FALSE(read.AtEnd());
  read.Read(rec);
  EXPECT_TRUE(read.Failed());
  EXPECT_EQ(ui.Messages.size(), 1u);
}

TEST(RecordFile, MissingFile) {
  TempDir dir;
  ScriptedUI ui;
  // The record size is 27 while the buffer below has 37 bytes, which leaves ten bytes to show a
  // Read that clears too much.
  TRecordFile file(dir.File("fehlt.cod"), 27, true, false);
  EXPECT_TRUE(file.Failed());
  // A failed open leaves AtEnd false, so a loop has to test Failed as well.
  EXPECT_FALSE(file.AtEnd());
  Record rec = Garbage();
  file.Read(rec);
  EXPECT_EQ(rec[0], 0);
  EXPECT_EQ(rec[26], 0);
  EXPECT_EQ(rec[27], 0xAA);  // only RecSize bytes are zeroed
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Datei " + dir.File("fehlt.cod") + " nicht gefunden !");
}

// The question comes whenever the file exists and is wanted, also for a device name.
TEST(RecordFile, OverwriteQuestion) {
  TempDir dir;
  ScopedCwd cwd(dir.Path());
  for (const char* name : {"LPT1", "alt.bld"}) {
    for (std::uint16_t answer : {cmYes, cmCancel}) {
      SCOPED_TRACE(std::string(name) + (answer == cmYes ? " Ja" : " Abbruch"));
      dir.Write(name, "old");
      ScriptedUI ui;
      // Queued before the file is opened, because the constructor asks the question.
      ui.Answers.push_back(answer);
      {
        TRecordFile file(name, kSize, false, true);
        EXPECT_EQ(file.Failed(), answer != cmYes);
        // After Abbruch the file object has failed and this Write is dropped, so the old content
        // stays.
        file.Write(Numbered(1));
      }
      ASSERT_EQ(ui.Messages.size(), 1u);
      EXPECT_EQ(ui.Messages[0].Text, std::string("Datei ") + name + " überschreiben ?");
      EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Warning);
      EXPECT_EQ(ui.Messages[0].Buttons, unsigned{mbYes | mbCancel});
      EXPECT_EQ(dir.Read(name), answer == cmYes ? Bytes(Numbered(1)) : "old");
    }
  }
}

TEST(RecordFile, WriteProtected) {
  TempDir dir;
  dir.Write("ro.bld", Bytes(Numbered(4)));
  // The file on disk is writable; only the probe answers EACCES for anything but reading, so the
  // case does not depend on the user running the test.
  ScopedProbeOverride denied(
      [](const std::string&, FileAccess access) { return access == FileAccess::Read ? 0 : EACCES; });
  ScriptedUI ui;
  TRecordFile writer(dir.File("ro.bld"), kSize, false, true);
  EXPECT_TRUE(writer.Failed());
  writer.Write(Numbered(1));
  // The overwrite question was wanted too, but the protection is found first and its message is
  // the only one.
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Datei " + dir.File("ro.bld") + " schreibgeschützt !");
  EXPECT_EQ(dir.Read("ro.bld"), Bytes(Numbered(4)));

  // For reading, the refused probe is no failure: the records are read.
  TRecordFile reader(dir.File("ro.bld"), kSize, true, false);
  EXPECT_FALSE(reader.Failed());
  Record rec;
  reader.Read(rec);
  EXPECT_EQ(rec, Numbered(4));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(ui.Messages.size(), 1u);
}

TEST(RecordFile, ReadOnlyFileReadsButRefusesWrites) {
  TempDir dir;
  dir.Write("ro.cod", Bytes(Numbered(4)));
  ::chmod(dir.File("ro.cod").c_str(), 0444);
  ScriptedUI ui;
  TRecordFile file(dir.File("ro.cod"), kSize, true, false);
  Record rec;
  file.Read(rec);
  EXPECT_EQ(rec, Numbered(4));
  // A file opened for reading refuses the Write at once: Failed is set without waiting for Close,
  // and the record read before it was unaffected.
  file.Write(Numbered(1));
  EXPECT_TRUE(file.Failed());
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Schreibfehler in Datei " + dir.File("ro.cod") + "  !");
}

TEST(RecordFile, WriteErrorIsReportedOnce) {
  ScriptedUI ui;
  // Linux's /dev/full opens normally and answers writes with "no space left", so the open succeeds
  // and the first Write fails.
  TRecordFile file("/dev/full", kSize, false, false);
  ASSERT_FALSE(file.Failed());
  file.Write(Numbered(1));
  EXPECT_TRUE(file.Failed());
  file.Write(Numbered(2));
  file.Close();
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Schreibfehler in Datei /dev/full  !");
}

// Record i of a long run: its bytes tell its number, so a lost, doubled or misplaced
// record shows.
Record Counted(int i) {
  Record rec{};
  // The low three bytes of i repeat through the record, each raised by its position k: for i = 300
  // the record begins 44, 2, 2, 47. Numbered takes a single byte and would repeat after 256
  // records.
  for (std::size_t k = 0; k < rec.size(); ++k) rec[k] = static_cast<std::uint8_t>((i >> (8 * (k % 3))) + k);
  return rec;
}

// Runs around the buffer's size of records: every record in its place, also when a
// Seek and Read in the middle must see the records written before them.
TEST(RecordFile, BufferedRecordsLandInOrder) {
  // Whole records that fit into the buffer, rounded down. With perBuffer records everything still
  // fits; perBuffer + 1 is the first count that does not. A 4 KB buffer, for instance, would hold
  // 110 records with 26 bytes over.
  const int perBuffer = static_cast<int>(kBulkBufKB * 1024 / kSize);
  for (int count : {1, 2, perBuffer - 1, perBuffer, perBuffer + 1, 3 * perBuffer + 7}) {
    SCOPED_TRACE(count);
    TempDir dir;
    ScriptedUI ui;
    std::string expected;
    {
      TRecordFile file(dir.File("out.bld"), kSize, false, false);
      for (int i = 0; i < count; ++i) {
        file.Write(Counted(i));
        expected += Bytes(Counted(i));
      }
      // The last record may still be in the buffer here, so the buffered bytes must be taken into
      // account before the position moves. The file was opened for writing and can be read all the
      // same.
      file.Seek(count - 1);
      Record rec = Garbage();
      file.Read(rec);
      EXPECT_EQ(rec, Counted(count - 1));
      EXPECT_TRUE(file.AtEnd());
      file.Close();
      EXPECT_FALSE(file.Failed());
    }
    EXPECT_EQ(dir.Read("out.bld"), expected);
    EXPECT_TRUE(ui.Messages.empty());
  }
}

// The destructor keeps the buffered records, as a TTextFile keeps its lines.
TEST(RecordFile, AbandonedFileKeepsItsRecords) {
  TempDir dir;
  ScriptedUI ui;
  {
    TRecordFile file(dir.File("out.bld"), kSize, false, false);
    // 185 bytes, less than a buffer, so the records may wait there until the destructor writes
    // them.
    for (int i = 0; i < 5; ++i) file.Write(Counted(i));
  }
  std::string expected;
  for (int i = 0; i < 5; ++i) expected += Bytes(Counted(i));
  EXPECT_EQ(dir.Read("out.bld"), expected);
  EXPECT_TRUE(ui.Messages.empty());
}

// A file that takes its first records and then no more (the size limit stands for a
// disk that fills): the error shows once, where the buffer goes to the system (a full
// buffer, or Close), and Failed is set afterwards.
TEST(RecordFile, WriteErrorAtTheFlushIsReportedOnce) {
  const int perBuffer = static_cast<int>(kBulkBufKB * 1024 / kSize);
  struct {
    const char* Name;
    int Records;
    bool FailedBeforeClose;
  } const cases[] = {{"within one buffer", 20, false}, {"past a buffer", perBuffer + 5, true}};
  // The limit below is 370 bytes. Twenty records are 740 bytes and wait in the buffer, so the
  // error comes at Close; perBuffer + 5 records overflow the buffer, so a Write meets it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    ScriptedUI ui;
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the size limit raises SIGXFSZ, which by default ends the process; once ignored, the
    // write returns an error instead.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges.
    limited.rlim_cur = 10 * kSize;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // Kept in variables and checked after the limit is restored, since it binds the whole test
    // process, including files the test framework writes.
    bool failedBeforeClose = false;
    bool failedAfterClose = false;
    {
      TRecordFile file(dir.File("out.bld"), kSize, false, false);
      for (int i = 0; i < c.Records; ++i) file.Write(Counted(i));
      failedBeforeClose = file.Failed();
      file.Close();
      failedAfterClose = file.Failed();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(failedBeforeClose, c.FailedBeforeClose);
    EXPECT_TRUE(failedAfterClose);
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Schreibfehler in Datei " + dir.File("out.bld") + "  !");
    // Only the first record is compared; how much of the rest reached the file before the limit is
    // left open.
    EXPECT_EQ(dir.Read("out.bld").substr(0, kSize), Bytes(Counted(0)));
  }
}

TEST(RecordFile, CreateFails) {
  TempDir dir;
  ScriptedUI ui;
  // The directory "nicht" does not exist, so the file cannot be created; this has its own message,
  // apart from the one for a missing input.
  TRecordFile file(dir.File("nicht/da.bld"), kSize, false, false);
  EXPECT_TRUE(file.Failed());
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Datei " + dir.File("nicht/da.bld") + " kann nicht angelegt werden !");
}

}  // namespace
}  // namespace kovran::test
