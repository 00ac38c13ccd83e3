/*
 * Runs ReplaceFile on files in a temporary directory with a callback that writes the new content
 * to the path it is handed. The return value, the content left under the target name and the
 * number of directory entries show whether the replacement took place and whether an extra file
 * stayed behind. A callback that returns false stands for a failed write.
 */
#include "platform/os/replace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace kovran {
namespace {

namespace fs = std::filesystem;

bool WriteText(const std::string& file, const char* text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// Counts subdirectories and hidden names too, so a leftover working file shows up whatever it is
// called.
std::size_t EntryCount(const std::string& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(ReplaceFile, NewContentKeepsThePermissionsOfTheOldFile) {
  test::TempDir dir;
  dir.Write("T.COD", "old");
  ::chmod(dir.File("T.COD").c_str(), 0640);
  ASSERT_TRUE(ReplaceFile(dir.File("T.COD"), [](const std::string& f) { return WriteText(f, "new"); }));
  EXPECT_EQ(dir.Read("T.COD"), "new");
  EXPECT_EQ(fs::status(dir.File("T.COD")).permissions(), static_cast<fs::perms>(0640));
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(ReplaceFile, AFailedWriteLeavesTheOldFileAndNoNewFile) {
  test::TempDir dir;
  dir.Write("T.COD", "old");
  // WriteText runs first and "&& false" then discards its success, so the failure is reported
  // after "half" has been written, not before.
  EXPECT_FALSE(
      ReplaceFile(dir.File("T.COD"), [](const std::string& f) { return WriteText(f, "half") && false; }));
  EXPECT_EQ(dir.Read("T.COD"), "old");
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(ReplaceFile, ALinkIsFollowedAndStays) {
  test::TempDir dir;
  dir.Write("REAL.CFG", "old");
  fs::create_symlink(dir.File("REAL.CFG"), dir.File("LINK.CFG"));
  ASSERT_TRUE(ReplaceFile(dir.File("LINK.CFG"), [](const std::string& f) { return WriteText(f, "new"); }));
  // Replacing the link itself would also make "new" readable through LINK.CFG; this check and the
  // read of REAL.CFG tell the two apart.
  EXPECT_TRUE(fs::is_symlink(dir.File("LINK.CFG")));
  EXPECT_EQ(dir.Read("REAL.CFG"), "new");
}

TEST(ReplaceFile, WriteProtectedOrNonRegularTargetsAreLeftAlone) {
  test::TempDir dir;
  dir.Write("RO.CFG", "old");
  ::chmod(dir.File("RO.CFG").c_str(), 0444);
  fs::create_directory(dir.File("DIR.CFG"));
  int calls = 0;
  // The comma operator counts the call before writing, so a count of 0 proves that both targets
  // were refused before the callback ran.
  auto write = [&calls](const std::string& f) { return ++calls, WriteText(f, "new"); };
  EXPECT_FALSE(ReplaceFile(dir.File("RO.CFG"), write));
  EXPECT_FALSE(ReplaceFile(dir.File("DIR.CFG"), write));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(dir.Read("RO.CFG"), "old");
}

TEST(ReplaceFile, AMissingFileIsCreated) {
  test::TempDir dir;
  ASSERT_TRUE(ReplaceFile(dir.File("NEW.CFG"), [](const std::string& f) { return WriteText(f, "new"); }));
  EXPECT_EQ(dir.Read("NEW.CFG"), "new");
}

}  // namespace
}  // namespace kovran
