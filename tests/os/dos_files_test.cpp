/*
 * Checks the DOS-style file functions on a POSIX file system: searching with masks and attributes,
 * splitting and expanding paths, and finding the program's own directory. The search tests share a
 * fixture whose directory is filled anew for each test, so one may change modes or add files
 * without touching the next. Tests that depend on the current directory move into a temporary one
 * first. The program directory is process-wide state, so the test that moves it also puts it back.
 */
#include "platform/os/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kovran {
namespace {

using test::ScopedCwd;
using test::TempDir;

// A set makes the comparisons independent of the order in which the directory is read.
std::set<std::string> Names(const std::vector<DirEntry>& entries) {
  std::set<std::string> names;
  for (const DirEntry& entry : entries) names.insert(entry.Name);
  return names;
}

std::string CurrentDir() { return std::filesystem::current_path().string(); }

// A directory with normal files in both cases, a hidden file, a directory, a FIFO and a
// dangling link, all matching *.GRB.
class FindFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("BOARD.GRB", "12345");
    dir_.Write("top.grb", "");
    dir_.Write(".hidden.grb", "");
    dir_.Write("notes.txt", "");
    dir_.Write("README", "");
    std::filesystem::create_directory(dir_.File("sub.grb"));
    std::filesystem::create_directory(dir_.File(".git.grb"));
    ASSERT_EQ(mkfifo(dir_.File("pipe.grb").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir_.File("missing"), dir_.File("dangling.grb"));
  }
  std::string Mask(const std::string& pattern) const { return dir_.File(pattern); }

  TempDir dir_;
};

TEST_F(FindFilesTest, AttributesChooseWhatIsListed) {
  struct Row {
    std::uint8_t attr;
    std::set<std::string> names;
  };
  // Plain files are listed whatever the attributes say; the hidden, directory and system bits add
  // to them. An entry with two of these needs both bits: .git.grb is missing for faDirectory alone
  // and for faHidden alone, but appears for the two together. faReadOnly and faArchive filter
  // nothing out.
  const Row rows[] = {
      {0, {"BOARD.GRB", "top.grb"}},
      {faReadOnly | faArchive, {"BOARD.GRB", "top.grb"}},
      {faDirectory, {"BOARD.GRB", "top.grb", "sub.grb"}},
      {faHidden, {"BOARD.GRB", "top.grb", ".hidden.grb"}},
      {faSysFile, {"BOARD.GRB", "top.grb", "pipe.grb"}},
      {faHidden | faDirectory, {"BOARD.GRB", "top.grb", ".hidden.grb", "sub.grb", ".git.grb"}},
      {faAnyFile, {"BOARD.GRB", "top.grb", ".hidden.grb", "sub.grb", ".git.grb", "pipe.grb"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Names(FindFiles(Mask("*.GRB"), row.attr)), row.names) << "attr " << int(row.attr);
  }
}

TEST_F(FindFilesTest, EntriesCarryAttributesSizeAndTime) {
  ASSERT_EQ(chmod(dir_.File("BOARD.GRB").c_str(), 0444), 0);
  struct stat info {};
  ASSERT_EQ(stat(dir_.File("BOARD.GRB").c_str(), &info), 0);
  std::vector<DirEntry> entries = FindFiles(Mask("*"), faAnyFile);
  auto find = [&](const std::string& name) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const DirEntry& e) { return e.Name == name; });
    // A missing name is reported here, and the empty entry returned keeps the later checks from
    // reading past the end.
    EXPECT_NE(it, entries.end()) << name;
    return it == entries.end() ? DirEntry{} : *it;
  };
  DirEntry board = find("BOARD.GRB");
  EXPECT_EQ(board.Attr, faArchive | faReadOnly);
  EXPECT_EQ(board.Size, 5);
  EXPECT_EQ(board.Time, info.st_mtime);
  EXPECT_EQ(find("top.grb").Attr, faArchive);
  EXPECT_EQ(find("sub.grb").Attr, faDirectory);
  EXPECT_EQ(find(".git.grb").Attr, faDirectory | faHidden);
  EXPECT_EQ(find("pipe.grb").Attr, faSysFile);
  EXPECT_EQ(Names(entries).count("."), 0u);
  EXPECT_EQ(Names(entries).count(".."), 0u);
  EXPECT_EQ(Names(entries).count("dangling.grb"), 0u);
}

TEST_F(FindFilesTest, MasksWithoutWildcardsBlanksOrDirectory) {
  // Case is ignored even in a mask without wildcards.
  EXPECT_EQ(Names(FindFiles(Mask("board.grb"), 0)), std::set<std::string>{"BOARD.GRB"});
  // The dot in *.* asks for nothing: README has none and is still found.
  EXPECT_EQ(Names(FindFiles(Mask("*.*"), 0)),
            (std::set<std::string>{"BOARD.GRB", "top.grb", "notes.txt", "README"}));
  EXPECT_TRUE(FindFiles(Mask("nothing/*.GRB"), faAnyFile).empty());
  EXPECT_TRUE(FindFiles(Mask("BOARD.GRB/*"), faAnyFile).empty());  // not a directory
  // A path ending in a slash leaves no pattern to match.
  EXPECT_TRUE(FindFiles(dir_.Path() + "/", faAnyFile).empty());
  EXPECT_TRUE(FindFiles("", faAnyFile).empty());

  std::filesystem::create_directory(dir_.File("my boards"));
  dir_.Write("my boards/a b.GRB", "");
  EXPECT_EQ(Names(FindFiles(Mask("my boards/A B.*"), 0)), std::set<std::string>{"a b.GRB"});

  ScopedCwd here(dir_.Path());
  EXPECT_EQ(Names(FindFiles("*.txt", 0)), std::set<std::string>{"notes.txt"});
  EXPECT_EQ(Names(FindFiles("my boards/*", 0)), std::set<std::string>{"a b.GRB"});
}

TEST_F(FindFilesTest, FileExistsOnlyForNormalFilesThatOpenByThatName) {
  struct Row {
    std::string name;
    bool exists;
  };
  // A wildcard switches from opening the literal name to a search that ignores case, so ?OP.GRB
  // finds top.grb. Hidden files, directories, pipes and dangling links do not count as existing.
  const Row rows[] = {
      {Mask("BOARD.GRB"), true},
      {Mask("board.grb"), false},  // a literal name must open as written
      {Mask("board.*"), true},     // a search finds BOARD.GRB
      {Mask("?OP.GRB"), true},
      {Mask("sub.grb"), false},
      {Mask("sub.*"), false},
      {Mask(".hidden.grb"), false},
      {Mask(".hidden.*"), false},
      {Mask("pipe.grb"), false},
      {Mask("dangling.grb"), false},
      {Mask("missing"), false},
      {Mask("nodir/BOARD.GRB"), false},
      {dir_.Path() + "/", false},
      {"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(FileExists(row.name), row.exists) << row.name;
}

TEST(FSplit, Table) {
  struct Row {
    std::string path, dir, name, ext;
  };
  // The extension begins at the last dot after the last slash: a.b.c gives a.b and .c, while the
  // dot in /x.d/file belongs to the directory. A name that starts with its only dot is all
  // extension, but . and .. stay names. A backslash separates nothing.
  const Row rows[] = {
      {"/a/b/board.grb", "/a/b/", "board", ".grb"},
      {"board", "", "board", ""},
      {"board.", "", "board", "."},
      {"dir/", "dir/", "", ""},
      {"/", "/", "", ""},
      {"", "", "", ""},
      {"a.b.c", "", "a.b", ".c"},
      {"/x.d/file", "/x.d/", "file", ""},
      {"../up.grb", "../", "up", ".grb"},
      {"..", "", "..", ""},
      {"sub/.", "sub/", ".", ""},
      {".hidden", "", "", ".hidden"},
      {"my boards/a b.GRB", "my boards/", "a b", ".GRB"},
      {"C:\\A\\B.GBR", "", "C:\\A\\B", ".GBR"},
      {"/gerber/*.GRB", "/gerber/", "*", ".GRB"},
  };
  for (const Row& row : rows) {
    SplitName split = FSplit(row.path);
    EXPECT_EQ(split.Dir, row.dir) << row.path;
    EXPECT_EQ(split.Name, row.name) << row.path;
    EXPECT_EQ(split.Ext, row.ext) << row.path;
    // The three parts joined must give back the path exactly.
    EXPECT_EQ(split.Dir + split.Name + split.Ext, row.path);
  }
}

TEST(FExpand, Table) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("work"));
  ScopedCwd here(dir.File("work"));
  const std::string base = CurrentDir();  // the real path, as the system reports it
  // Cuts off the last component: /tmp/x/work becomes /tmp/x.
  const std::string parent = base.substr(0, base.rfind('/'));
  struct Row {
    std::string path, expanded;
  };
  // The paths named here need not exist, and wildcards pass through. A closing slash is kept, ..
  // removes the part before it, and going above the root stays there, so /a/b/../../.. becomes /.
  const Row rows[] = {
      {"", base},
      {".", base},
      {"./", base + "/"},
      {"x.grb", base + "/x.grb"},
      {"sub/../x", base + "/x"},
      {"./a//b/./c", base + "/a/b/c"},
      {"dir/", base + "/dir/"},
      {"*.GRB", base + "/*.GRB"},
      {"..", parent},
      {"../other/F.PS", parent + "/other/F.PS"},
      {"/", "/"},
      {"//a", "/a"},
      {"/a/b/..", "/a"},
      {"/a/b/../../..", "/"},
      {"/a/./b/", "/a/b/"},
      {"/my boards/a b.GRB", "/my boards/a b.GRB"},
  };
  for (const Row& row : rows) EXPECT_EQ(FExpand(row.path), row.expanded) << "\"" << row.path << "\"";
}

TEST(ProgramDir, IsTheExecutablesDirectory) {
  TempDir elsewhere;
  // A bare program name followed by a change of directory: the answer must not be taken from the
  // current directory.
  SetProgramPath("os_tests");
  ScopedCwd here(elsewhere.Path());
  std::string dir = ProgramDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.front(), '/');
  EXPECT_EQ(dir.back(), '/');
  // Finding the running executable by its name shows that the directory is the right one.
  EXPECT_TRUE(FileExists(ProgramDirFile("os_tests"))) << dir;
  EXPECT_EQ(ProgramDirFile("KOVRAN.CFG"), dir + "KOVRAN.CFG");
  // Only a bare name is placed in the program directory; a name with a slash comes back unchanged.
  EXPECT_EQ(ProgramDirFile("sub/KOVRAN.CFG"), "sub/KOVRAN.CFG");
  EXPECT_EQ(ProgramDirFile("./KOVRAN.CFG"), "./KOVRAN.CFG");
  EXPECT_EQ(ProgramDirFile("/etc/KOVRAN.CFG"), "/etc/KOVRAN.CFG");
}

TEST(ProgramDir, CanBeMovedForTests) {
  TempDir dir;
  // Taken before the move, to check at the end that the executable's directory is back.
  const std::string executableDir = ProgramDir();
  SetProgramDir(dir.Path());
  EXPECT_EQ(ProgramDir(), dir.Path() + "/");
  EXPECT_EQ(ProgramDirFile("KOVRAN.CFG"), dir.File("KOVRAN.CFG"));
  SetProgramDir("");
  EXPECT_EQ(ProgramDir(), executableDir);
}

}  // namespace
}  // namespace kovran
