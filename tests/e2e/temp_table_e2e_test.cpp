// The temporary table of TOOL file conversions in the program's directory: runs at the
// same time never read each other's table, and whatever is planted under its name is
// replaced, never opened or followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "program_copy.h"
#include "support/conversion_input.h"
#include "support/file_text.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTempTable = "$KV-TEMP.COD";

/// A listing-dialect TOOL file of 990 round apertures D10 to D999 of `inch` inch (a
/// table large enough to take a while to convert and load), then each of them again,
/// which loading drops.
std::string ToolFile(const std::string& inch) {
  std::string text = "Blendentabelle\r\n";
  for (int pass = 0; pass < 2; ++pass)
    for (int d = 10; d <= 999; ++d) text += inch + "," + inch + ",C,D" + std::to_string(d) + "\r\n";
  return text;
}

const std::string kBoard =
    GerberText({"D10", "X0Y0D02", "X1000Y0D01", "D500", "X500Y500D03", "D999", "X0Y900D03"});

class TempTable : public ProgramCopyTest {
 protected:
  TempTable() { install.Write("KOVRAN.PSP", ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/data/KOVRAN.PSP")); }

  /// The program run in `dir` on B.GRB with the TOOL file B.TOO beside it.
  SubprocessResult RunIn(const std::string& dir) const {
    SubprocessRun run;
    run.Program = install.File("kovran");
    run.Args = {"/O2", "B.GRB"};
    run.WorkDir = dir;
    run.KillAfterSeconds = 30;
    return RunSubprocess(run);
  }

  /// Prepares the subdirectory `sub` of the working directory with the board and a TOOL
  /// file of `inch` apertures and returns the page of a run there alone.
  std::string SoloPage(const std::string& sub, const std::string& inch) const {
    fs::create_directories(work.File(sub));
    work.Write(sub + "/B.GRB", kBoard);
    work.Write(sub + "/B.TOO", ToolFile(inch));
    const SubprocessResult result = RunIn(work.File(sub));
    EXPECT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
    return ReadFile(work.File(sub + "/B.PS"));
  }

  /// Names in the program's directory other than the program and its files, joined.
  std::string StrayFiles() const {
    std::string names;
    for (const auto& entry : fs::directory_iterator(install.Path())) {
      const std::string name = entry.path().filename();
      if (name != "kovran" && name != "KOVRAN.CFG" && name != "KOVRAN.PSP" && name != kTempTable)
        names += name + " ";
    }
    return names;
  }
};

TEST_F(TempTable, PairedRunsWithTheSameProgramDirectoryEachUseTheirOwnToolFile) {
  const std::string firstPage = SoloPage("first", "0.010");
  const std::string secondPage = SoloPage("second", "0.020");
  const std::string first = work.File("first");
  const std::string second = work.File("second");
  ASSERT_FALSE(firstPage.empty());
  ASSERT_NE(firstPage, secondPage);

  constexpr int kPairs = 40;
  int wrong = 0;
  for (int pair = 0; pair < kPairs; ++pair) {
    fs::remove(first + "/B.PS");
    fs::remove(second + "/B.PS");
    auto a = std::async(std::launch::async, [&] { return RunIn(first); });
    auto b = std::async(std::launch::async, [&] { return RunIn(second); });
    const SubprocessResult ra = a.get();
    const SubprocessResult rb = b.get();
    EXPECT_EQ(ra.ExitCode, 0) << "pair " << pair << ": " << ra.Stderr;
    EXPECT_EQ(rb.ExitCode, 0) << "pair " << pair << ": " << rb.Stderr;
    const bool sameA = fs::exists(first + "/B.PS") && ReadFile(first + "/B.PS") == firstPage;
    const bool sameB = fs::exists(second + "/B.PS") && ReadFile(second + "/B.PS") == secondPage;
    if (!sameA || !sameB) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "of " << kPairs << " pairs, outputs differing from their solo runs";
  EXPECT_EQ(StrayFiles(), "");
  // The temporary table is the whole table of one of the two runs.
  const std::vector<TAperture> table = ApertureTableRecords(install.Read(kTempTable));
  EXPECT_EQ(table.size(), 2u * 990u);
}

TEST_F(TempTable, WhatIsPlantedUnderItsNameIsReplacedNeverOpenedOrFollowed) {
  const std::string page = SoloPage("board", "0.010");
  const std::string dir = work.File("board");
  ASSERT_FALSE(page.empty());
  const std::string temp = install.File(kTempTable);
  const std::string victim = work.File("victim");
  struct Row {
    const char* Name;
    std::function<void()> Plant;
  };
  const std::vector<Row> rows = {
      {"symbolic link to a file",
       [&] {
         work.Write("victim", "keep me");
         ASSERT_EQ(::symlink(victim.c_str(), temp.c_str()), 0);
       }},
      {"dangling symbolic link",
       [&] { ASSERT_EQ(::symlink(work.File("nowhere").c_str(), temp.c_str()), 0); }},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(temp.c_str(), 0600), 0); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    fs::remove(temp);
    fs::remove(victim);
    fs::remove(dir + "/B.PS");
    row.Plant();
    const SubprocessResult result = RunIn(dir);
    EXPECT_FALSE(result.Killed);
    EXPECT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
    EXPECT_TRUE(fs::exists(dir + "/B.PS") && ReadFile(dir + "/B.PS") == page);
    // Read only when plain: a FIFO still standing there would block the reader.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(temp)));
    EXPECT_EQ(ApertureTableRecords(install.Read(kTempTable)).size(), 2u * 990u);
    if (fs::exists(victim)) {
      EXPECT_TRUE(ReadFile(victim) == "keep me");
    }
    EXPECT_FALSE(fs::exists(work.File("nowhere")));
    EXPECT_EQ(StrayFiles(), "");
  }
}

// A directory cannot be replaced by a file: the conversion still uses the TOOL file's
// table, and the directory stays as it was.
TEST_F(TempTable, ADirectoryUnderItsNameLeavesTheConversionRight) {
  const std::string page = SoloPage("board", "0.020");
  const std::string dir = work.File("board");
  const std::string temp = install.File(kTempTable);
  fs::remove(temp);
  fs::remove(dir + "/B.PS");
  fs::create_directory(temp);
  const SubprocessResult result = RunIn(dir);
  EXPECT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
  EXPECT_TRUE(fs::exists(dir + "/B.PS") && ReadFile(dir + "/B.PS") == page);
  EXPECT_TRUE(fs::is_directory(temp));
  EXPECT_EQ(StrayFiles(), "");
}

}  // namespace
}  // namespace kovran::test
