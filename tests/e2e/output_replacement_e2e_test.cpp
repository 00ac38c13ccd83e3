// The real program replacing its outputs: a conversion that is killed, fails or is
// refused leaves the previous output as it was; two runs at once never mix; an output
// keeps its owner, mode and links; an input is never its own output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "apertures/aperture.h"
#include "program_copy.h"
#include "support/conversion_input.h"
#include "support/file_text.h"
#include "support/run_program.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

// This id is spelled out again in the setpriv arguments below (--reuid=65534), so the two must
// change together.
constexpr uid_t kNobody = 65534;
// A bare number is enough for chown, and no account has to exist for it. It differs from root, so
// an output recreated by root would show a changed owner.
constexpr uid_t kStranger = 1234;

std::string SourceFile(const std::string& relative) {
  return ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/" + relative);
}

/// A board of `count` tracks on a 100 × 100 grid; about 16 bytes of Gerber each.
std::string TrackBoard(int count) {
  // The pen is first placed at the origin with D02, then each D01 draws to the next grid point.
  // Track i = 12345 ends at X4500 Y2300: 12345 % 100 = 45, and 12345 / 100 % 100 = 23. After
  // 10,000 tracks the grid repeats, so coordinates never pass 9900 however large the count is.
  std::string text = "D10*\r\nX0Y0D02*\r\n";
  for (int i = 0; i < count; ++i)
    text += "X" + std::to_string(i % 100 * 100) + "Y" + std::to_string(i / 100 % 100 * 100) + "D01*\r\n";
  return text + "M02*\r\n";
}

/// A board of `count` thermal flashes, each several output lines or records.
std::string ThermalBoard(int count) {
  // The row is not wrapped here, unlike in TrackBoard: i = 6999 gives X9900 Y6900, and i = 179999
  // gives Y179900. D13 is the thermal aperture of the table the fixture writes.
  std::string text = "D13*\r\n";
  for (int i = 0; i < count; ++i)
    text += "X" + std::to_string(i % 100 * 100) + "Y" + std::to_string(i / 100 * 100) + "D03*\r\n";
  return text + "M02*\r\n";
}

// One output kind: the switch that selects it and the extension its file gets beside the board.
struct Format {
  std::string name;
  std::string kindSwitch;
  std::string ext;
};
const std::vector<Format> kFormats = {
    {"PostScript", "/KP", ".PS"}, {"DXF", "/KG", ".DXF"}, {"BLD", "/KD", ".BLD"}};

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Follows symbolic links, so it describes the target. On failure the test is marked failed and the
// zeroed struct is returned.
struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

/// The program's copy with the shipped prolog and layer map and a D-code table.
class OutputReplacement : public ProgramCopyTest {
 protected:
  // The boards depend on these two D-codes: D10 draws the tracks and D13 the thermal flashes of
  // ThermalBoard.
  OutputReplacement() {
    install.Write("KOVRAN.PSP", SourceFile("data/KOVRAN.PSP"));
    install.Write("KOVRAN.DXP", SourceFile("data/KOVRAN.DXP"));
    install.Write("KOVRAN.COD", ApertureTableBytes({Aperture(10, 0.254, ApertureShape::Round),
                                                    Aperture(13, 2.0, ApertureShape::Thermal)}));
  }

  /// Starts the program with `args` in the working directory, its output discarded.
  pid_t Start(const std::vector<std::string>& args) const {
    // Unlike Run, this returns while the program is still running, so a test can kill it or start
    // a second one. The argv entries point into `program` and `args`, so both must outlive the
    // fork; the child then has its own copy of that memory.
    const std::string program = install.File("kovran");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    // execv finds the end of the arguments by this null entry.
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    // Each failing step in the child has its own exit code, 120 to 122, which reaches the test
    // through WaitFor. _exit is used so that the child does not run the test program's exit
    // handlers or flush its inherited buffers a second time.
    if (pid == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) ::_exit(120);
      if (::chdir(work.Path().c_str()) != 0) ::_exit(121);
      ::execv(program.c_str(), argv.data());
      ::_exit(122);
    }
    // This is -1 when the fork failed. Callers must check for a positive value before using it,
    // because kill with -1 would signal every process it may reach.
    return pid;
  }

  /// The output of a run alone on `board`, in a directory of its own.
  std::string SoloOutput(const std::string& board, const std::vector<std::string>& switches,
                         const std::string& ext) const {
    // The separate directory keeps the reference free of any earlier output and of any other run.
    // The check below is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value; after a failure the output is still read.
    TempDir solo;
    solo.Write("BOARD.GRB", board);
    SubprocessRun run;
    run.Program = install.File("kovran");
    run.Args = switches;
    run.Args.push_back("BOARD.GRB");
    run.WorkDir = solo.Path();
    const SubprocessResult result = RunSubprocess(run);
    EXPECT_NE(result.Stderr.find("Konversion beendet."), std::string::npos) << result.Stderr;
    return solo.Read("BOARD" + ext);
  }
};

// Gives the raw wait status, not the exit code: 0 means a normal exit with code 0, exit code 120
// arrives as 120 * 256 = 30720, and a signal is read with WIFSIGNALED. A failed wait gives -1.
int WaitFor(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return status;
}

// Covers equal names as well as different names for one file, through a symbolic link, a hard link
// and a linked directory. A comparison of the path strings alone would miss the latter cases.
TEST_F(OutputReplacement, AnInputNamedLikeItsOutputIsRefusedAndStaysWhole) {
  const std::string board = GerberText({"D10", "X0Y0D02", "X100Y0D01", "M02"});
  struct Row {
    std::string name;
    std::vector<std::string> args;
    std::string link;    // "" none, "soft" or "hard": BOARD.PS made a link to BOARD.GRB
    std::string input;   // the Gerber file as stored
    std::string output;  // the name in the message
  };
  const std::vector<Row> rows = {
      {"PostScript of BOARD.PS", {"/KP", "BOARD.PS"}, "", "BOARD.PS", "BOARD.PS"},
      {"DXF of BOARD.DXF", {"/KG", "BOARD.DXF"}, "", "BOARD.DXF", "BOARD.DXF"},
      {"BLD of BOARD.BLD", {"/KD", "BOARD.BLD"}, "", "BOARD.BLD", "BOARD.BLD"},
      {"an output that is a symbolic link to the input", {"BOARD.GRB"}, "soft", "BOARD.GRB", "BOARD.PS"},
      {"an output that is a hard link of the input", {"BOARD.GRB"}, "hard", "BOARD.GRB", "BOARD.PS"},
      {"the input by a path through a linked directory",
       {"/KP", "here/BOARD.PS"},
       "",
       "BOARD.PS",
       "here/BOARD.PS"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one directory, so a link or board of the previous row must not be taken for
    // part of this one.
    for (const auto& entry : fs::directory_iterator(work.Path())) fs::remove_all(entry.path());
    work.Write(row.input, board);
    if (row.link == "soft") fs::create_symlink("BOARD.GRB", work.File("BOARD.PS"));
    if (row.link == "hard") fs::create_hard_link(work.File("BOARD.GRB"), work.File("BOARD.PS"));
    // The link points at its own directory, so here/BOARD.PS and BOARD.PS are one file under two
    // paths. It is made for each row, though only the last one goes through it.
    fs::create_directory_symlink(".", work.File("here"));
    const SubprocessResult result = Run(row.args);
    EXPECT_EQ(Count(result.Stderr, "Datei " + row.output + " ist die Eingabedatei !"), 1) << result.Stderr;
    EXPECT_NE(result.Stderr.find("Konversion abgebrochen !"), std::string::npos) << result.Stderr;
    // Reading the whole board back shows that the refusal came before the input was truncated or
    // written.
    EXPECT_EQ(work.Read(row.input), board);
    // In the "soft" row the link must still be a link and not have been replaced by a regular
    // file. In the other rows is_symlink is false, also where BOARD.PS does not exist.
    EXPECT_EQ(row.link == "soft", fs::is_symlink(work.File("BOARD.PS")));
    EXPECT_EQ(work.HiddenNames(), std::vector<std::string>{});
  }
}

// The kill lands while the drawing pass writes (the staging file has grown past a
// megabyte of the page); the staging file it leaves is removed by a later run once it
// is old enough to be sure that no writer holds it.
TEST_F(OutputReplacement, AKilledDrawingPassLeavesThePreviousOutput) {
  // About 32 MB of Gerber, so that the pass runs long enough for the polling below to catch it
  // writing.
  const std::string board = TrackBoard(2'000'000);
  work.Write("BOARD.GRB", board);
  work.Write("BOARD.PS", "previous page");
  const pid_t pid = Start({"BOARD.GRB"});
  ASSERT_GT(pid, 0);
  bool midPass = false;
  // Bounds the polling, so a program that never writes a staging file fails the test instead of
  // hanging it.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!midPass && std::chrono::steady_clock::now() < giveUp) {
    for (const std::string& name : work.HiddenNames()) {
      std::error_code error;
      if (fs::file_size(work.File(name), error) > (1u << 20)) midPass = true;
    }
    // With WNOHANG the call gives 0 while the child still runs. Getting the pid means it has ended
    // and has been reaped.
    if (::waitpid(pid, nullptr, WNOHANG) == pid) break;  // ended before the kill could land
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(midPass) << "the drawing pass was not seen writing";
  // SIGKILL cannot be caught, so the program has no chance to remove its staging file.
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  const int status = WaitFor(pid);
  // Rules out a run that finished by itself just before the signal, which would make the checks
  // below meaningless.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  EXPECT_EQ(work.Read("BOARD.PS"), "previous page");
  const std::vector<std::string> left = work.HiddenNames();
  // Must stop the test on failure, since left[0] is read next.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].starts_with(".BOARD.PS.kovran-")) << left[0];

  // An hour later the next run on the board finds it unlocked and old, and removes it.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
  // The first entry leaves the access time alone, and the second sets the modification time 3600
  // seconds back. The file is aged this way instead of waiting.
  ASSERT_EQ(::utimensat(AT_FDCWD, work.File(left[0]).c_str(), times, 0), 0);
  // A small board is enough here: the same name leads to the same output, and the run ends
  // quickly.
  work.Write("BOARD.GRB", GerberText({"D10", "X0Y0D02", "X100Y0D01", "M02"}));
  const SubprocessResult result = Run({"BOARD.GRB"});
  EXPECT_NE(result.Stderr.find("Konversion beendet."), std::string::npos) << result.Stderr;
  EXPECT_EQ(work.HiddenNames(), std::vector<std::string>{});
  // The header shows that the later run also replaced "previous page", besides clearing the
  // leftover.
  EXPECT_TRUE(work.Read("BOARD.PS").starts_with("%!PS-Adobe-2.0\r\n"));
}

// The solo output is the reference: whichever run finishes last, the file must equal it byte for
// byte, with no parts of two writers.
TEST_F(OutputReplacement, TwoRunsOnOneBoardAtOnceGiveTheSoloOutput) {
  const std::string board = TrackBoard(200'000);
  const std::string solo = SoloOutput(board, {}, ".PS");
  // A large page gives the two runs time to overlap.
  ASSERT_GT(solo.size(), 1'000'000u);
  for (bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink ? "in place, the output hard-linked" : "renamed");
    work.Write("BOARD.GRB", board);
    work.Write("BOARD.PS", "previous page");
    // With a second name on the output, a rename would leave COPY.PS with the old content. Only
    // writing into the existing file updates both names.
    if (hardLink) fs::create_hard_link(work.File("BOARD.PS"), work.File("COPY.PS"));
    // Both are started before either is waited for; waiting in between would turn this into two
    // runs in sequence.
    const pid_t first = Start({"BOARD.GRB"});
    const pid_t second = Start({"BOARD.GRB"});
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitFor(first), 0);
    EXPECT_EQ(WaitFor(second), 0);
    // Compared inside EXPECT_TRUE so that a difference does not print two pages of over a megabyte
    // each.
    EXPECT_TRUE(work.Read("BOARD.PS") == solo) << "the output differs from the solo run";
    if (hardLink) {
      // Two links and equal content together show that BOARD.PS and COPY.PS are still joined.
      EXPECT_EQ(StatOf(work.File("BOARD.PS")).st_nlink, 2u);
      EXPECT_TRUE(work.Read("COPY.PS") == solo);
      fs::remove(work.File("COPY.PS"));
    }
    EXPECT_EQ(work.HiddenNames(), std::vector<std::string>{});
  }
}

TEST_F(OutputReplacement, AFullDiskLeavesThePreviousOutputAndNothingElse) {
  SmallDisk disk(512);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string board = ThermalBoard(7000);  // about 100 KB; every output far above 512
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    // All formats share this disk, so the files of the previous one would take up room and appear
    // in the listing below.
    for (const auto& entry : fs::directory_iterator(disk.Path())) fs::remove_all(entry.path());
    const std::string input = disk.File("BOARD.GRB");
    const std::string output = disk.File("BOARD" + format.ext);
    for (const auto& [name, bytes] : {std::pair{input, board}, std::pair{output, std::string("previous")}}) {
      std::FILE* file = std::fopen(name.c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    }
    const SubprocessResult result = Run({format.kindSwitch, input});
    // Exactly one message is expected, although many writes may follow the first failed one. The
    // two spaces before the exclamation mark belong to the expected text.
    EXPECT_EQ(Count(result.Stderr, "Schreibfehler in Datei " + output + "  !"), 1) << result.Stderr;
    EXPECT_NE(result.Stderr.find("Konversion abgebrochen !"), std::string::npos) << result.Stderr;
    EXPECT_EQ(ReadFile(output), "previous");
    // The complete listing is compared, so a partial staging file under any name would show. Both
    // lists are sorted because directory order is unspecified.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk.Path())) names.push_back(entry.path().filename());
    std::vector<std::string> expected{"BOARD" + format.ext, "BOARD.GRB"};
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
  }
}

// A board large enough for the drawing pass in chunks, in PostScript and in DXF: the
// failed write shows once, from the main thread, the same as for a small board.
TEST_F(OutputReplacement, AFullDiskUnderALargeBoardLeavesThePreviousOutput) {
  for (const auto& [option, ext] : {std::pair{"/KP", ".PS"}, std::pair{"/KG", ".DXF"}}) {
    SCOPED_TRACE(option);
    // Each output kind gets a new disk, so nothing has to be cleared between them as in the test
    // before.
    SmallDisk disk(4096);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string input = disk.File("BOARD.GRB");
    const std::string output = disk.File(std::string("BOARD") + ext);
    for (const auto& [name, bytes] :
         {std::pair{input, ThermalBoard(180000)}, std::pair{output, std::string("previous")}}) {
      std::FILE* file = std::fopen(name.c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    }
    // Guards the purpose of the test: if ThermalBoard wrote shorter lines, the board could become
    // small without anyone noticing.
    ASSERT_GT(fs::file_size(input), 2u * 1024 * 1024);
    const SubprocessResult result = Run({option, input});
    EXPECT_EQ(Count(result.Stderr, "Schreibfehler in Datei " + output + "  !"), 1) << result.Stderr;
    EXPECT_NE(result.Stderr.find("Konversion abgebrochen !"), std::string::npos) << result.Stderr;
    EXPECT_EQ(ReadFile(output), "previous");
  }
}

// Root may open a 0444 file for writing, so when the tests run as root a failed open cannot be
// what causes the refusal.
TEST_F(OutputReplacement, AWriteProtectedOutputIsRefusedAlsoToRoot) {
  work.Write("BOARD.GRB", GerberText({"D10", "X0Y0D02", "X100Y0D01", "M02"}));
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string output = "BOARD" + format.ext;
    work.Write(output, "previous");
    ASSERT_EQ(::chmod(work.File(output).c_str(), 0444), 0);
    const SubprocessResult result = Run({format.kindSwitch, "BOARD.GRB"});
    EXPECT_EQ(Count(result.Stderr, "Datei " + output + " schreibgeschützt !"), 1) << result.Stderr;
    EXPECT_NE(result.Stderr.find("Konversion abgebrochen !"), std::string::npos) << result.Stderr;
    EXPECT_EQ(work.Read(output), "previous");
    // The mask removes the file type bits that st_mode also holds and keeps the permission, set-id
    // and sticky bits.
    EXPECT_EQ(StatOf(work.File(output)).st_mode & 07777, 0444u);
  }
}

TEST_F(OutputReplacement, TheOutputKeepsItsOwnerGroupModeAndLinks) {
  if (::geteuid() != 0) GTEST_SKIP() << "other owners need root";
  if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv to run as another user";
  const std::string board = GerberText({"D10", "X0Y0D02", "X100Y0D01", "M02"});
  struct Row {
    std::string name;
    // Called once BOARD.PS exists and before its state is recorded, so it can change the file, its
    // links or the directory.
    std::function<void(const TempDir&)> prepare;
    bool asNobody;
  };
  const auto own = [](const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  };
  const std::vector<Row> rows = {
      {"another owner and group",
       [&](const TempDir& d) { own(d.File("BOARD.PS"), kStranger, kStranger, 0640); }, false},
      {"a hard link", [](const TempDir& d) { fs::create_hard_link(d.File("BOARD.PS"), d.File("COPY.PS")); },
       false},
      {"a directory the user may not write, the output writable",
       [&](const TempDir& d) {
         // The user can write the output but cannot create a file in the directory, which is 0555.
         // A staging file beside the output is therefore impossible.
         own(d.File("BOARD.PS"), kNobody, kNobody, 0644);
         own(d.Path(), kNobody, kNobody, 0555);
       },
       true},
  };
  const std::string solo = SoloOutput(board, {}, ".PS");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    dir.Write("BOARD.GRB", board);
    dir.Write("BOARD.PS", "previous page");
    row.prepare(dir);
    // Taken after prepare, so the comparison is with the owner, mode and links that the row has
    // set up.
    const struct stat before = StatOf(dir.File("BOARD.PS"));
    if (row.asNobody) {
      // The program and its configuration file (opened for update) belong to the user.
      for (const auto& entry : fs::directory_iterator(install.Path()))
        own(entry.path(), kNobody, kNobody, 0755);
      // The iterator above yields only the entries, so the directory itself needs its own call.
      own(install.Path(), kNobody, kNobody, 0755);
    }
    SubprocessRun run;
    run.Program = row.asNobody ? "/usr/bin/setpriv" : install.File("kovran");
    // Here setpriv is the program that is run, and the copy becomes its argument. Clearing the
    // groups removes root's supplementary groups, which could otherwise still grant access.
    if (row.asNobody) run.Args = {"--reuid=65534", "--regid=65534", "--clear-groups", install.File("kovran")};
    run.Args.emplace_back("BOARD.GRB");
    run.WorkDir = dir.Path();
    const SubprocessResult result = RunSubprocess(run);
    EXPECT_NE(result.Stderr.find("Konversion beendet."), std::string::npos) << result.Stderr;
    const struct stat after = StatOf(dir.File("BOARD.PS"));
    EXPECT_TRUE(dir.Read("BOARD.PS") == solo) << "the output differs from the solo run";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // The count stays 2 in the hard link row and 1 in the others.
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    // Selected by the row's title: if the title is changed there, this check no longer runs.
    if (row.name == "a hard link") {
      EXPECT_TRUE(dir.Read("COPY.PS") == solo);
    }
    EXPECT_EQ(dir.HiddenNames(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kovran::test
