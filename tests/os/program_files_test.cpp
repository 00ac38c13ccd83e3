/*
 * Checks where the program finds its shipped data and where it keeps the files it writes. The
 * installation tests build a tree in a temporary directory, make the program's directory writable
 * or read-only, and run the look-ups as an unprivileged user. When the tests run as root, LookUpAs
 * does this in a forked child, which sends what it saw back as text through a pipe. The tests then
 * compare the paths named and the state of the configuration directory.
 */
#include "platform/os/program_files.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/os/dos_files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kovran {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;

TEST(UserConfigDir, FollowsXdgThenHome) {
  const passwd* self = getpwuid(getuid());
  ASSERT_NE(self, nullptr);
  struct Row {
    std::optional<std::string> xdg, home;
    std::string expected;
  };
  // An absolute XDG_CONFIG_HOME wins, then HOME, then the home directory in the user database; for
  // both variables unset and empty count alike.
  const Row rows[] = {
      {"/x/conf", "/h", "/x/conf/kovran/"},
      {"/x/conf/", "/h", "/x/conf/kovran/"},
      {"relative/conf", "/h", "/h/.config/kovran/"},  // only absolute paths count
      {"", "/h", "/h/.config/kovran/"},
      {std::nullopt, "/h", "/h/.config/kovran/"},
      {std::nullopt, std::nullopt, std::string(self->pw_dir) + "/.config/kovran/"},
      {std::nullopt, "", std::string(self->pw_dir) + "/.config/kovran/"},
  };
  for (const Row& row : rows) {
    ScopedEnv xdg("XDG_CONFIG_HOME", row.xdg);
    ScopedEnv home("HOME", row.home);
    // Expanding the expected path evens out doubled slashes: with / as home, //.config/kovran/
    // becomes /.config/kovran/.
    EXPECT_EQ(UserConfigDir(), FExpand(row.expected))
        << row.xdg.value_or("-") << " " << row.home.value_or("-");
  }
}

// An installed layout under one root: bin/ (the program's directory), share/kovran/
// (the shipped data) and home/ (the user's, with ~/.config missing).
struct Install {
  TempDir root;
  // The three paths end in a slash, so a file name can be appended directly.
  std::string Bin() const { return root.File("bin") + "/"; }
  std::string Share() const { return root.File("share/kovran") + "/"; }
  std::string Config() const { return root.File("home/.config/kovran") + "/"; }
};

struct Seen {
  std::string Prolog;        // ShippedDataFile("KOVRAN.PSP")
  std::string Settings;      // ProgramDirFile("KOVRAN.CFG")
  bool ConfigDir = false;    // the configuration directory exists afterwards
  unsigned ConfigMode = 0;   // its permission bits
  bool ConfigOwned = false;  // it belongs to the user who ran
};

std::optional<uid_t> UnprivilegedUid() {
  // Root passes permission checks whatever the mode says, so a directory with 0555 would not be
  // read-only to it.
  if (geteuid() != 0) return geteuid();
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return std::nullopt;
  return nobody->pw_uid;
}

// Runs the look-ups as an unprivileged user: a child that drops root to that user, or
// this process itself when it is not root. The results travel through a pipe.
Seen LookUpAs(uid_t uid, const Install& install) {
  auto lookUp = [&install] {
    setenv("HOME", install.root.File("home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    SetProgramDir(install.Bin());
    // The braces run the two look-ups from left to right. Both come before the stat, because a
    // look-up may create the directory whose state is recorded.
    Seen seen{ShippedDataFile("KOVRAN.PSP"), ProgramDirFile("KOVRAN.CFG")};
    struct stat info {};
    seen.ConfigDir = stat(install.Config().c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    seen.ConfigMode = info.st_mode & 07777;
    seen.ConfigOwned = info.st_uid == getuid();
    // Matters when the look-ups run in this process, where the setting would last into later
    // tests.
    SetProgramDir("");
    return seen;
  };
  if (geteuid() == uid) return lookUp();
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const passwd* user = getpwuid(uid);
    // The group goes first, since after setuid the process may no longer change it.
    if (user == nullptr || setgid(user->pw_gid) != 0 || setuid(uid) != 0) _exit(2);
    const Seen seen = lookUp();
    // Four lines, the third holding the directory flag and the mode in decimal: an existing
    // directory of mode 0700 gives 1448, as octal 700 is 448.
    const std::string text = seen.Prolog + '\n' + seen.Settings + '\n' + (seen.ConfigDir ? '1' : '0') +
                             std::to_string(seen.ConfigMode) + '\n' + (seen.ConfigOwned ? '1' : '0') + '\n';
    const bool written = write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    _exit(written ? 0 : 3);
  }
  close(fds[1]);
  std::string text;
  char buffer[512];
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("look-up child failed");
  Seen seen;
  // These are the ends of the first three lines. With 1448 as the third, the flag is the character
  // at b + 1 and the c - b - 2 = 3 characters after it are the mode.
  std::size_t a = text.find('\n'), b = text.find('\n', a + 1), c = text.find('\n', b + 1);
  seen.Prolog = text.substr(0, a);
  seen.Settings = text.substr(a + 1, b - a - 1);
  seen.ConfigDir = text[b + 1] == '1';
  seen.ConfigMode = static_cast<unsigned>(std::stoul(text.substr(b + 2, c - b - 2)));
  seen.ConfigOwned = text[c + 1] == '1';
  return seen;
}

TEST(ProgramFiles, WrittenFilesMoveToTheUserOnlyWhenTheProgramDirectoryIsReadOnly) {
  const std::optional<uid_t> uid = UnprivilegedUid();
  if (!uid) GTEST_SKIP() << "no unprivileged user to run as";
  enum Where { kNowhere, kBin, kShare, kConfig, kConfigAndShare, kBinAndShare };
  struct Row {
    const char* name;
    bool binWritable;
    Where prolog;
    Where expectedProlog;
  };
  // While the program directory is writable the settings stay there and a prolog in the user's
  // directory is ignored. When it is read-only the user's copy beats the shared one, and without
  // any prolog the user's path is still the answer. A prolog beside the program beats the shared
  // one in both cases.
  const Row rows[] = {
      {"own build, prolog beside", true, kBinAndShare, kBin},
      {"own install, prolog shared", true, kShare, kShare},
      {"own install, user copy ignored", true, kConfigAndShare, kShare},
      {"shared install, prolog beside", false, kBinAndShare, kBin},
      {"shared install, prolog shared", false, kShare, kShare},
      {"shared install, user copy wins", false, kConfigAndShare, kConfig},
      {"shared install, no prolog", false, kNowhere, kConfig},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Install install;
    fs::create_directories(install.Share());
    fs::create_directories(install.root.File("home"));
    fs::create_directories(install.Bin());
    // The unprivileged user must be able to pass through the root directory to reach what lies
    // below it.
    ASSERT_EQ(chmod(install.root.Path().c_str(), 0755), 0);
    ASSERT_EQ(chown(install.root.File("home").c_str(), *uid, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(chmod(install.Bin().c_str(), row.binWritable ? 0777 : 0555), 0);
    if (row.prolog == kBinAndShare) install.root.Write("bin/KOVRAN.PSP", "%beside\n");
    if (row.prolog == kShare || row.prolog == kBinAndShare || row.prolog == kConfigAndShare)
      install.root.Write("share/kovran/KOVRAN.PSP", "%shared\n");
    if (row.prolog == kConfigAndShare) {
      fs::create_directories(install.Config());
      install.root.Write("home/.config/kovran/KOVRAN.PSP", "%own\n");
      // The test's own user made these, perhaps root, so they are handed to the user who runs the
      // look-ups.
      for (const char* dir : {"home/.config", "home/.config/kovran"})
        ASSERT_EQ(chown(install.root.File(dir).c_str(), *uid, static_cast<gid_t>(-1)), 0);
    }

    const Seen seen = LookUpAs(*uid, install);
    const std::string ownDir = row.binWritable ? install.Bin() : install.Config();
    EXPECT_EQ(seen.Settings, ownDir + "KOVRAN.CFG");
    const std::string expectedProlog = row.expectedProlog == kBin     ? install.Bin() + "KOVRAN.PSP"
                                       : row.expectedProlog == kShare ? install.Share() + "KOVRAN.PSP"
                                                                      : install.Config() + "KOVRAN.PSP";
    EXPECT_EQ(seen.Prolog, expectedProlog);
    if (row.binWritable) {
      // With a writable program directory the look-ups must not create the configuration
      // directory, so it exists only where the row made it.
      EXPECT_EQ(seen.ConfigDir, row.prolog == kConfigAndShare)
          << "a writable program directory needs no other";
    } else {
      ASSERT_TRUE(seen.ConfigDir);
      EXPECT_TRUE(seen.ConfigOwned);
      // In the row left out here the test made the directory itself, with a mode that depends on
      // the umask; in the others the look-up created it, open to its owner alone.
      if (row.prolog != kConfigAndShare) {
        EXPECT_EQ(seen.ConfigMode, 0700u) << std::oct << seen.ConfigMode;
      }
    }
  }
}

TEST(ProgramFiles, ADirectoryThatCannotBeCreatedIsStillNamed) {
  const std::optional<uid_t> uid = UnprivilegedUid();
  if (!uid) GTEST_SKIP() << "no unprivileged user to run as";
  Install install;
  fs::create_directories(install.Bin());
  fs::create_directories(install.root.File("home"));  // the user's home, but not theirs to write
  ASSERT_EQ(chmod(install.root.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(install.Bin().c_str(), 0555), 0);
  // Mode 0555 keeps .config from being created even when the user running the look-ups owns this
  // home.
  ASSERT_EQ(chmod(install.root.File("home").c_str(), 0555), 0);
  const Seen seen = LookUpAs(*uid, install);
  EXPECT_EQ(seen.Settings, install.Config() + "KOVRAN.CFG");
  EXPECT_FALSE(seen.ConfigDir);
}

}  // namespace
}  // namespace kovran
