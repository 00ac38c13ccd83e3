// Outputs created OnCommit: the named file changes only at Commit, an abandoned or
// failed output leaves it as it was, and write protection binds root too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/record_file.h"
#include "files/text_file.h"
#include "support/file_text.h"
#include "support/scripted_ui.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

// Runs the same cases over TTextFile and TRecordFile through the Output face: Kinds pairs a
// factory for each with the bytes one unit adds to the file, and the tests loop over it. A case
// opens an output on a file holding "previous", writes, commits or not, then compares the file and
// the collected messages. The ScriptedUI exists before the output, since opening can already
// report an error. The output lives in an inner block, so its destructor has run before the file
// is inspected.
constexpr std::uint16_t kRecSize = 4;

/// One of the two file objects writing `count` units ("line\r\n" or four bytes "rec!"),
/// behind one face so that each case runs for both.
class Output {
 public:
  virtual ~Output() = default;
  virtual void Write(int count) = 0;
  virtual void Close() = 0;
  virtual void Commit() = 0;
  virtual bool Failed() const = 0;
};

class TextOutput : public Output {
 public:
  TextOutput(const std::string& name, OutputWrite write) : file_(name, 1, false, false, write) {}
  void Write(int count) override {
    for (int i = 0; i < count; ++i) file_.WriteLine("line");
  }
  void Close() override { file_.Close(); }
  void Commit() override { file_.Commit(); }
  bool Failed() const override { return file_.Failed(); }

 private:
  TTextFile file_;
};

class RecordOutput : public Output {
 public:
  RecordOutput(const std::string& name, OutputWrite write) : file_(name, kRecSize, false, false, write) {}
  void Write(int count) override {
    const std::array<std::uint8_t, kRecSize> rec{'r', 'e', 'c', '!'};
    for (int i = 0; i < count; ++i) file_.Write(rec);
  }
  void Close() override { file_.Close(); }
  void Commit() override { file_.Commit(); }
  bool Failed() const override { return file_.Failed(); }

 private:
  TRecordFile file_;
};

struct Kind {
  std::string name;
  // Opens the named file in the given mode; a refusal shows in Failed of the returned object,
  // which is still there to be called.
  std::function<std::unique_ptr<Output>(const std::string&, OutputWrite)> make;
  std::string unit;  // the bytes of one Write
};

// Each unit has to match what Write of the same class puts into the file, because Times(unit,
// count) is the expected content.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"text", [](const std::string& n, OutputWrite w) { return std::make_unique<TextOutput>(n, w); },
       "line\r\n"},
      {"records", [](const std::string& n, OutputWrite w) { return std::make_unique<RecordOutput>(n, w); },
       "rec!"},
  };
  return kinds;
}

std::string Times(const std::string& unit, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += unit;
  return bytes;
}

TEST(OutputCommit, TheNamedFileChangesOnlyAtCommit) {
  for (const Kind& kind : Kinds()) {
    for (bool commit : {true, false}) {
      SCOPED_TRACE(kind.name + (commit ? ", committed" : ", abandoned after Close"));
      TempDir dir;
      ScriptedUI ui;
      dir.Write("OUT", "previous");
      {
        auto out = kind.make(dir.File("OUT"), OutputWrite::OnCommit);
        // 18000 bytes as text, 12000 as records.
        out->Write(3000);  // past the buffer, so bytes reach the system before the end
        out->Close();
        EXPECT_FALSE(out->Failed());
        // Close finishes the writing but does not touch the named file; that step belongs to
        // Commit alone, which is still allowed after Close.
        EXPECT_EQ(dir.Read("OUT"), "previous");
        if (commit) out->Commit();
        EXPECT_FALSE(out->Failed());
      }
      EXPECT_TRUE(dir.Read("OUT") == (commit ? Times(kind.unit, 3000) : "previous"));
      // Looked at only after the block, when the destructor has also had its turn: neither a
      // committed nor an abandoned output may leave a hidden file behind.
      EXPECT_EQ(dir.HiddenNames(), std::vector<std::string>{});
      EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{});
    }
  }
}

TEST(OutputCommit, AFullDiskIsOneWriteErrorAndLeavesThePreviousFile) {
  SmallDisk disk(64);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    ScriptedUI ui;
    const std::string name = disk.File("OUT");
    {
      std::FILE* previous = std::fopen(name.c_str(), "wb");
      ASSERT_NE(previous, nullptr);
      std::fputs("previous", previous);
      std::fclose(previous);
    }
    {
      auto out = kind.make(name, OutputWrite::OnCommit);
      out->Write(20000);  // 80 KB and more: the disk holds 64
      // Commit comes without a Close here, and after a failed write it must not put the cut-off
      // output in place of the old file.
      out->Commit();
      EXPECT_TRUE(out->Failed());
    }
    EXPECT_EQ(ReadFile(name), "previous");
    // Many of the 20000 units come after the disk is full, yet the error is shown once.
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Schreibfehler in Datei " + name + "  !"});
    // Counts the directory's entries, hidden ones included: only OUT may be left, so the partial
    // output no longer takes up space on the full disk.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.Path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

TEST(OutputCommit, AWriteProtectedFileIsRefusedAlsoToRoot) {
  for (const Kind& kind : Kinds()) {
    for (OutputWrite write : {OutputWrite::Direct, OutputWrite::OnCommit}) {
      SCOPED_TRACE(kind.name + (write == OutputWrite::Direct ? ", direct" : ", on commit"));
      TempDir dir;
      ScriptedUI ui;
      dir.Write("RO", "previous");
      // Root may open a 0444 file for writing as far as the kernel is concerned, so under root the
      // refusal has to come from the mode bits themselves.
      ASSERT_EQ(::chmod(dir.File("RO").c_str(), 0444), 0);
      {
        auto out = kind.make(dir.File("RO"), write);
        EXPECT_TRUE(out->Failed());
        // On a refused output, Write and Commit do nothing: they add neither bytes nor a second
        // message.
        out->Write(1);
        out->Commit();
      }
      EXPECT_EQ(dir.Read("RO"), "previous");
      EXPECT_EQ(ui.MessageTexts(),
                std::vector<std::string>{"Datei " + dir.File("RO") + " schreibgeschützt !"});
    }
  }
}

}  // namespace
}  // namespace kovran::test
