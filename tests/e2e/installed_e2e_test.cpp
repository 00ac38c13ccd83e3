// The program installed to a prefix that its user cannot write, run by an unprivileged
// user: it reads its data from the install's share/kovran, keeps its settings and tables
// in that user's configuration directory and leaves the install as it was.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/golden_outputs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> Runuser() {
  for (const char* path : {"/usr/sbin/runuser", "/sbin/runuser", "/usr/bin/runuser"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return std::nullopt;
}

// Every entry below `dir` with its size and modification time.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    struct stat info {};
    lstat(entry.path().c_str(), &info);
    entries[entry.path().string()] = std::to_string(info.st_size) + " " +
                                     std::to_string(info.st_mtim.tv_sec) + "." +
                                     std::to_string(info.st_mtim.tv_nsec);
  }
  return entries;
}

class InstalledProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
    runuser_ = Runuser();
    const passwd* nobody = getpwnam("nobody");
    if (!runuser_ || nobody == nullptr) GTEST_SKIP() << "no runuser or no user nobody";
    uid_ = nobody->pw_uid;
    gid_ = nobody->pw_gid;

    ASSERT_EQ(chmod(prefix_.Path().c_str(), 0755), 0);
    SubprocessRun install;
    install.Program = KOVRAN_CMAKE_COMMAND;
    install.Args = {"--install", fs::path(KOVRAN_BINARY).parent_path().string(), "--prefix", prefix_.Path()};
    const SubprocessResult installed = RunSubprocess(install);
    ASSERT_EQ(installed.ExitCode, 0) << installed.Stdout << installed.Stderr;

    // The user's home and a working directory with the installed example, both theirs.
    ASSERT_EQ(chmod(user_.Path().c_str(), 0755), 0);
    fs::create_directory(Home());
    fs::create_directories(Examples());
    for (const char* name : {"BOARD.GRB", "BOARD.TOO", "EXAMPLE.CFG"})
      fs::copy_file(prefix_.File("share/kovran/examples/") + name, Examples() + "/" + name);
    for (const std::string& path : {Home(), Work(), Examples()}) Own(path);
    for (const fs::directory_entry& entry : fs::directory_iterator(Examples())) Own(entry.path());
  }

  void Own(const fs::path& path) const { ASSERT_EQ(chown(path.c_str(), uid_, gid_), 0) << path; }

  std::string Home() const { return user_.File("home"); }
  std::string Work() const { return user_.File("work"); }
  std::string Examples() const { return Work() + "/examples"; }
  std::string ConfigDir() const { return Home() + "/.config/kovran"; }

  /// The installed program with `args`, run in Work() as nobody with HOME at Home().
  SubprocessResult Run(const std::vector<std::string>& args) const {
    SubprocessRun run;
    run.Program = *runuser_;
    run.Args = {"-u",
                "nobody",
                "--",
                "/usr/bin/env",
                "-u",
                "XDG_CONFIG_HOME",
                "HOME=" + Home(),
                prefix_.File("bin/kovran")};
    run.Args.insert(run.Args.end(), args.begin(), args.end());
    run.WorkDir = Work();
    return RunSubprocess(run);
  }

  TempDir prefix_, user_;
  std::optional<std::string> runuser_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

TEST_F(InstalledProgram, ConvertsWithTheUsersSettingsAndLeavesTheInstallAlone) {
  const std::map<std::string, std::string> installed = Snapshot(prefix_.Path());

  // The first batch run finds no settings: it stops as a missing configuration file
  // does, and the user's configuration directory is there, private, for the next run.
  SubprocessResult first = Run({"examples/BOARD.GRB"});
  EXPECT_EQ(first.ExitCode, 2) << first.Stdout << first.Stderr;
  EXPECT_NE((first.Stdout + first.Stderr).find("CONFIG-Datei nicht gefunden"), std::string::npos)
      << first.Stdout << first.Stderr;
  struct stat config {};
  ASSERT_EQ(stat(ConfigDir().c_str(), &config), 0);
  EXPECT_TRUE(S_ISDIR(config.st_mode));
  EXPECT_EQ(config.st_mode & 07777, 0700u);
  EXPECT_EQ(config.st_uid, uid_);

  // With the example's settings as the user's own, every output kind comes out as the
  // checked-in copies: the prolog and the layer map are the installed ones.
  fs::copy_file(Examples() + "/EXAMPLE.CFG", ConfigDir() + "/KOVRAN.CFG");
  Own(ConfigDir() + "/KOVRAN.CFG");
  for (const GoldenOutput& output : GoldenOutputs()) {
    SCOPED_TRACE(output.File);
    std::vector<std::string> args;
    if (!output.Switch.empty()) args.push_back(output.Switch);
    args.push_back("examples/BOARD.GRB");
    const SubprocessResult result = Run(args);
    ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
    const std::optional<std::string> mismatch = GoldenMismatch(
        output.File, ReadFile(Examples() + "/" + output.File), ReadFile(GoldenFile(output.File)));
    EXPECT_FALSE(mismatch) << *mismatch;
  }
  EXPECT_EQ(Snapshot(prefix_.Path()), installed) << "the install was changed";
  EXPECT_EQ(ReadFile(ConfigDir() + "/KOVRAN.CFG"), ReadFile(Examples() + "/EXAMPLE.CFG"));

  // A configuration file named without a directory is the user's as well.
  const SubprocessResult named = Run({"/C=KOVRAN.CFG", "examples/BOARD.GRB"});
  EXPECT_EQ(named.ExitCode, 0) << named.Stdout << named.Stderr;
  const SubprocessResult missing = Run({"/C=ANDERE.CFG", "examples/BOARD.GRB"});
  EXPECT_EQ(missing.ExitCode, 2) << missing.Stdout << missing.Stderr;
}

TEST_F(InstalledProgram, AUsersOwnPrologOverridesTheInstalledOne) {
  fs::create_directories(ConfigDir());
  for (const std::string& dir : {Home() + "/.config", ConfigDir()}) Own(dir);
  fs::copy_file(Examples() + "/EXAMPLE.CFG", ConfigDir() + "/KOVRAN.CFG");
  const std::string prolog = ReadFile(prefix_.File("share/kovran/KOVRAN.PSP"));
  ASSERT_FALSE(prolog.empty());
  const std::string marker = "% Prolog des Benutzers\r\n";
  {
    TempDir scratch;
    scratch.Write("KOVRAN.PSP", marker + prolog);
    fs::copy_file(scratch.File("KOVRAN.PSP"), ConfigDir() + "/KOVRAN.PSP");
  }
  for (const char* name : {"KOVRAN.CFG", "KOVRAN.PSP"}) Own(ConfigDir() + "/" + name);

  const SubprocessResult result = Run({"examples/BOARD.GRB"});
  ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
  const std::string page = ReadFile(Examples() + "/BOARD.PS");
  const std::string golden = ReadFile(GoldenFile("BOARD.PS"));
  const std::size_t at = golden.find(prolog.substr(0, prolog.find('\n') + 1));
  ASSERT_NE(at, std::string::npos) << "the golden page holds the installed prolog";
  EXPECT_EQ(page, golden.substr(0, at) + marker + golden.substr(at));
}

}  // namespace
}  // namespace kovran::test
