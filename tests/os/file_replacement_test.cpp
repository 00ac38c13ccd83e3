// FileReplacement: which way a file is replaced, what of the old file stays (owner,
// group, mode, links), a full disk, and the staging files that killed runs left.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/replace_file.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace kovran {
namespace {

namespace fs = std::filesystem;
using Way = FileReplacement::Way;

constexpr uid_t kNobody = 65534;
constexpr uid_t kStranger = 1234;  // an owner no test process runs as

// Follows links. When stat fails the test is marked failed and the zeroed structure is returned.
struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

bool WriteAll(int fd, const std::string& bytes) {
  return ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
}

// A FIFO cannot seek, so the pwrite used in WriteAll would fail on it; this one writes in
// sequence.
bool WriteAllStreamed(int fd, const std::string& bytes) {
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

/// Replaces `path` with `bytes`: the way taken (0, 1, 2), or 50 + the step that failed.
int Replace(const std::string& path, const std::string& bytes) {
  // The object dies at each return, so the failing paths also drop the uncommitted replacement.
  // The result is small enough for AsNobody to pass it on as an exit status.
  FileReplacement replacement(path);
  if (replacement.Error() != 0) return 50;
  if (!WriteAll(replacement.Descriptor(), bytes)) return 51;
  if (!replacement.Commit()) return 52;
  return static_cast<int>(replacement.How());
}

/// `body` in a child process running as nobody: its exit status (100 and up when the
/// child could not become nobody or did not exit).
int AsNobody(const std::function<int()>& body) {
  // Test failures recorded in the child do not reach the parent. Only the number from body comes
  // back, and it must stay below 100 to be told from the codes used here.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The groups have to change while the process is still root, since after setuid it may no
    // longer do so. Supplementary groups are emptied so that none of root's gives extra rights.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return 101;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 102;
}

void Own(const std::string& path, uid_t uid, gid_t gid, mode_t mode) {
  // Owner first, because chown may clear set-id bits; the mode set afterwards, such as 02750, then
  // stays.
  ASSERT_EQ(::chown(path.c_str(), uid, gid), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

TEST(FileReplacement, TheOldFilesOwnerGroupModeAndLinksStay) {
  if (::geteuid() != 0) GTEST_SKIP() << "owners and other users need root";
  struct Row {
    std::string name;
    std::function<void(const test::TempDir&)> prepare;
    bool asNobody;
    Way way;
  };
  // Rename puts a new file in place, so it is possible only where that file can get the old one's
  // owner and group and where no second name shares the old one. The other rows must fall back to
  // writing into the existing file.
  const std::vector<Row> rows = {
      {"a file of its own", [](const test::TempDir& d) { ::chmod(d.File("T.COD").c_str(), 0640); }, false,
       Way::Rename},
      {"another owner and group, a set-id bit",
       [](const test::TempDir& d) { Own(d.File("T.COD"), kStranger, kStranger + 1, 02750); }, false,
       Way::Rename},
      {"a hard link",
       [](const test::TempDir& d) { fs::create_hard_link(d.File("T.COD"), d.File("LINK.COD")); }, false,
       Way::InPlace},
      {"a directory the process may not write, the file writable",
       [](const test::TempDir& d) {
         Own(d.File("T.COD"), kNobody, kNobody, 0644);
         // With 0555 on the directory the user cannot create a file beside T.COD, while 0644 still
         // lets it write into the file it owns.
         Own(d.Path(), kNobody, kNobody, 0555);
       },
       true, Way::InPlace},
      {"an owner the process cannot give",
       [](const test::TempDir& d) {
         // Mode 0666 lets everyone write into the file, but without root a new file cannot be
         // given to kStranger.
         Own(d.File("T.COD"), kStranger, kNobody, 0666);
         Own(d.Path(), kNobody, kNobody, 0755);
       },
       true, Way::InPlace},
      {"a group the process is not in",
       [](const test::TempDir& d) {
         // The user owns the file, but cannot give a new one a group it does not belong to.
         Own(d.File("T.COD"), kNobody, kStranger, 0664);
         Own(d.Path(), kNobody, kNobody, 0755);
       },
       true, Way::InPlace},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    dir.Write("T.COD", "old content");
    row.prepare(dir);
    const std::string path = dir.File("T.COD");
    const struct stat before = StatOf(path);
    const auto replace = [&path] { return Replace(path, "new"); };
    ASSERT_EQ(row.asNobody ? AsNobody(replace) : replace(), static_cast<int>(row.way));
    const struct stat after = StatOf(path);
    EXPECT_EQ(dir.Read("T.COD"), "new");
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // The count is two in the hard link row: a rename would have left LINK.COD alone with the old
    // content.
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    EXPECT_EQ(after.st_ino == before.st_ino, row.way == Way::InPlace);
    if (fs::exists(dir.File("LINK.COD"))) {
      EXPECT_EQ(dir.Read("LINK.COD"), "new");
    }
    // Staging files have names that start with a dot, so an empty list means that none was left
    // behind.
    EXPECT_EQ(dir.HiddenNames(), std::vector<std::string>{});
  }
}

TEST(FileReplacement, ANewFileGetsTheUsualModeAndANonRegularOneIsWrittenDirectly) {
  test::TempDir dir;
  // The umask belongs to the whole process, so it is fixed for one call and then restored; 0666
  // without 022 gives the 0644 expected below.
  const mode_t mask = ::umask(022);
  EXPECT_EQ(Replace(dir.File("NEW.COD"), "new"), static_cast<int>(Way::Rename));
  ::umask(mask);
  EXPECT_EQ(dir.Read("NEW.COD"), "new");
  EXPECT_EQ(StatOf(dir.File("NEW.COD")).st_mode & 07777, 0644u);
  ASSERT_EQ(::mkfifo(dir.File("PIPE").c_str(), 0644), 0);
  // The reader comes first because opening a FIFO for writing normally waits for one; O_NONBLOCK
  // keeps this open from waiting for a writer in turn.
  const int reader = ::open(dir.File("PIPE").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  {
    FileReplacement fifo(dir.File("PIPE"));
    EXPECT_EQ(fifo.How(), Way::Direct);
    ASSERT_TRUE(WriteAllStreamed(fifo.Descriptor(), "streamed"));
    EXPECT_TRUE(fifo.Commit());
  }
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 8);
  EXPECT_EQ(std::string(got), "streamed");
  ::close(reader);
  EXPECT_EQ(dir.HiddenNames(), std::vector<std::string>{});
}

TEST(FileReplacement, LinksAreFollowedAlsoToAFileNotThereYet) {
  test::TempDir dir;
  fs::create_directory(dir.File("real"));
  struct Row {
    std::string name;
    std::string link;  // what the link BOARD.PS holds
    std::string file;  // the file that gets the content
  };
  // A relative target counts from the directory of the link. The third row goes from BOARD.PS over
  // LINK2.PS to real/CHAIN.PS.
  const std::vector<Row> rows = {
      {"to a missing file, relative", "real/NEW.PS", "real/NEW.PS"},
      {"to a missing file, absolute", dir.File("real/ABS.PS"), "real/ABS.PS"},
      {"through a second link", "LINK2.PS", "real/CHAIN.PS"},
  };
  fs::create_symlink("real/CHAIN.PS", dir.File("LINK2.PS"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove(dir.File("BOARD.PS"));
    fs::create_symlink(row.link, dir.File("BOARD.PS"));
    EXPECT_EQ(Replace(dir.File("BOARD.PS"), "page"), static_cast<int>(Way::Rename));
    // The rename has to happen at the end of the chain; at BOARD.PS it would have put a plain file
    // in place of the link.
    EXPECT_TRUE(fs::is_symlink(dir.File("BOARD.PS")));
    EXPECT_EQ(dir.Read(row.file), "page");
  }
  fs::remove(dir.File("BOARD.PS"));
  fs::create_symlink("BOARD.PS", dir.File("BOARD.PS"));  // a loop
  EXPECT_EQ(FileReplacement(dir.File("BOARD.PS")).Error(), ELOOP);
  EXPECT_EQ(dir.HiddenNames(), std::vector<std::string>{});
}

TEST(FileReplacement, WithoutCommitTheOldFileStaysWhole) {
  struct Row {
    std::string name;
    bool hardLink;
    Way way;
  };
  for (const Row& row : std::vector<Row>{{"renamed", false, Way::Rename}, {"in place", true, Way::InPlace}}) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    dir.Write("T.COD", "old content");
    if (row.hardLink) fs::create_hard_link(dir.File("T.COD"), dir.File("LINK.COD"));
    const ino_t inode = StatOf(dir.File("T.COD")).st_ino;
    {
      FileReplacement replacement(dir.File("T.COD"));
      ASSERT_EQ(replacement.Error(), 0);
      EXPECT_EQ(replacement.How(), row.way);
      // The bytes are held apart from the target even for the in-place way, so the old content
      // stays readable until Commit.
      ASSERT_TRUE(WriteAll(replacement.Descriptor(), "half of the new"));
      EXPECT_EQ(dir.Read("T.COD"), "old content");
    }
    EXPECT_EQ(dir.Read("T.COD"), "old content");
    EXPECT_EQ(StatOf(dir.File("T.COD")).st_ino, inode);
    EXPECT_EQ(dir.HiddenNames(), std::vector<std::string>{});
  }
}

TEST(FileReplacement, AFullDiskFailsWithTheOldFileWhole) {
  test::SmallDisk disk(64);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  const std::string oldContent(8 * 1024, 'o');
  struct Row {
    std::string name;
    bool hardLink;
    std::size_t newSize;  // in place: fits the staging file but not a second copy
    int result;
  };
  // On 64 KiB the first row's 80 KiB do not fit, so writing fails with 51. In the second, 8 old
  // and 40 staged leave at most 16 KiB, too little for the file to grow by 32, so it is Commit
  // that fails, with 52.
  const std::vector<Row> rows = {
      {"renamed, the staging file fills the disk", false, 80 * 1024, 51},
      {"in place, no room for the copy", true, 40 * 1024, 52},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = disk.File("T.BLD");
    {
      std::FILE* out = std::fopen(path.c_str(), "wb");
      ASSERT_NE(out, nullptr);
      std::fwrite(oldContent.data(), 1, oldContent.size(), out);
      std::fclose(out);
    }
    if (row.hardLink) fs::create_hard_link(path, disk.File("LINK.BLD"));
    EXPECT_EQ(Replace(path, std::string(row.newSize, 'n')), row.result);
    // The read below asks for the old length only and would miss extra bytes at the end.
    EXPECT_EQ(fs::file_size(path), oldContent.size());
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::string back(oldContent.size(), '\0');
    EXPECT_EQ(std::fread(back.data(), 1, back.size(), in), back.size());
    std::fclose(in);
    EXPECT_TRUE(back == oldContent) << "the old bytes changed";
    // Both names must go before the blocks are free for the next row; removing a link that was not
    // made is no error.
    fs::remove(disk.File("LINK.BLD"));
    fs::remove(path);
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.Path()), fs::directory_iterator()), 0);
  }
}

TEST(FileReplacement, StagingFilesOfKilledRunsAreRemovedAndNoOthers) {
  test::TempDir dir;
  dir.Write("T.COD", "old");
  struct Row {
    std::string name;
    bool old;
    bool locked;
    bool removed;
  };
  // Removal needs three things together: a staging name made from this very file's name, an old
  // time and no lock. Each row after the first lacks one of them.
  const std::vector<Row> rows = {
      {".T.COD.kovran-Aa1Bb2", true, false, true},    // its writer was killed
      {".T.COD.kovran-Cc3Dd4", false, false, false},  // just made, not locked yet
      {".T.COD.kovran-Ee5Ff6", true, true, false},    // its writer is still at work
      {".T.COD.kovran-Gg7", true, false, false},      // not a staging file's name
      {".OTHER.kovran-Hh8Ii9", true, false, false},   // another file's
  };
  std::vector<int> locks;
  for (const Row& row : rows) {
    dir.Write(row.name, "staged");
    if (row.old) {
      const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, dir.File(row.name).c_str(), times, 0), 0);
    }
    if (row.locked) {
      // A flock belongs to the open file description, not to the process, so a lock held here also
      // conflicts with a second open in this same process. The descriptors stay open until the
      // replacement is done.
      locks.push_back(::open(dir.File(row.name).c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(locks.back(), LOCK_EX), 0);
    }
  }
  EXPECT_EQ(Replace(dir.File("T.COD"), "new"), static_cast<int>(Way::Rename));
  for (const Row& row : rows) EXPECT_EQ(!fs::exists(dir.File(row.name)), row.removed) << row.name;
  for (int fd : locks) ::close(fd);
}

TEST(IsWriteProtected, TheOwnerWriteBitBindsEveryUserAlike) {
  test::TempDir dir;
  struct Row {
    std::string name;
    mode_t mode;
    bool isProtected;
  };
  // The mode bit decides, not whether access would succeed: root could write to RO, and WO counts
  // as unprotected although its mode lets no one read it.
  for (const Row& row : std::vector<Row>{{"RO", 0444, true}, {"RW", 0644, false}, {"WO", 0200, false}}) {
    dir.Write(row.name, "x");
    ASSERT_EQ(::chmod(dir.File(row.name).c_str(), row.mode), 0);
    EXPECT_EQ(IsWriteProtected(dir.File(row.name)), row.isProtected) << row.name;
    // Replacing obeys the same rule: a protected file is not even begun.
    EXPECT_EQ(FileReplacement(dir.File(row.name)).Error() == EACCES, row.isProtected) << row.name;
  }
  EXPECT_FALSE(IsWriteProtected(dir.File("MISSING")));
}

}  // namespace
}  // namespace kovran
