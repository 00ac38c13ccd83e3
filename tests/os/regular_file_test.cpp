/*
 * Tries OpenRegularFile on one path of each kind in a temporary directory and compares the result
 * with a table. A regular file, or a link to one, must give a readable descriptor; the other paths
 * must give a negative errno value.
 */
#include "platform/os/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace kovran {
namespace {

namespace fs = std::filesystem;

TEST(OpenRegularFile, OnlyARegularFileOpens) {
  test::TempDir dir;
  dir.Write("plain.txt", "data");
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  fs::create_directory(dir.File("sub"));
  fs::create_symlink(dir.File("plain.txt"), dir.File("link"));
  struct Case {
    std::string Name;
    int Expected;  // 0: a descriptor
  };
  // The pipe has no writer, so a plain blocking read-only open would hang here. The last name is
  // built with its length 3 to keep the null byte inside it.
  const Case cases[] = {
      {dir.File("plain.txt"), 0},        {dir.File("link"), 0},
      {dir.File("pipe"), -ENODEV},       {"/dev/zero", -ENODEV},
      {dir.File("sub"), -ENODEV},        {dir.File("missing"), -ENOENT},
      {std::string("a\0b", 3), -EINVAL},
  };
  for (const Case& c : cases) {
    const int fd = OpenRegularFile(c.Name);
    if (c.Expected == 0) {
      ASSERT_GE(fd, 0) << c.Name;
      char byte = 0;
      EXPECT_EQ(::read(fd, &byte, 1), 1) << c.Name;
      EXPECT_EQ(byte, 'd');
      // Later reads must block as usual, so the flag may not remain set on the descriptor.
      EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << c.Name;
      ::close(fd);
    } else {
      EXPECT_EQ(fd, c.Expected) << c.Name;
    }
  }
}

}  // namespace
}  // namespace kovran
