// An interactive run of a program whose directory its user cannot write: the settings
// it saves at the end go to that user's configuration directory.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "settings/settings.h"
#include "support/file_text.h"
#include "tmux/kovran_in_tmux.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

using InstalledInteractive = KovranInTmux;

TEST_F(InstalledInteractive, TheFirstRunSavesTheSettingsInTheUsersConfigurationDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr || access("/usr/sbin/runuser", X_OK) != 0)
    GTEST_SKIP() << "no runuser or no user nobody";
  // The program's directory stays root's; the home and the working directory are the user's.
  ASSERT_EQ(chmod(program.Path().c_str(), 0755), 0);
  TempDir user;
  ASSERT_EQ(chmod(user.Path().c_str(), 0755), 0);
  const std::string home = user.File("home");
  fs::create_directory(home);
  for (const std::string& dir : {home, work.Path()}) {
    ASSERT_EQ(chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  }

  Start("", {}, "/usr/sbin/runuser -u nobody -- /usr/bin/env -u XDG_CONFIG_HOME HOME='" + home + "'");
  ASSERT_TRUE(tmux->WaitForText("Vantorelle 2.15")) << tmux->Screen();
  CloseInformationBox();
  EXPECT_EQ(Quit(), 0);

  const std::string configDir = home + "/.config/kovran";
  struct stat info {};
  ASSERT_EQ(stat(configDir.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(info.st_uid, nobody->pw_uid);
  const std::string config = ReadFile(configDir + "/KOVRAN.CFG");
  const TSettings::Record defaults = TSettings{}.Encode();
  ASSERT_EQ(config.size(), defaults.size());
  EXPECT_TRUE(std::equal(config.begin(), config.end(), defaults.begin(),
                         [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }));
  EXPECT_FALSE(fs::exists(program.File("KOVRAN.CFG")));
}

}  // namespace
}  // namespace kovran::test
