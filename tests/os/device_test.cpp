/*
 * Checks which names count as DOS devices and how DeviceOutput sends data to them. Printer ports
 * are tested against a fake lp script that comes first on PATH: Write feeds its standard input,
 * and Close waits for it and reports its exit status. The script leaves its arguments and input in
 * files of the temporary directory, which the tests read once the job has ended. The console case
 * runs in a forked child and answers through a pipe and its exit status.
 */
#include "platform/os/device.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kovran {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Case does not matter and one closing colon is allowed. A number after LPT must be 1 to 9, so
// LPT0 and LPT10 are file names, and so is a name with a directory or an extension.
TEST(IsDevice, Table) {
  struct Row {
    const char* name;
    bool device;
  };
  const Row rows[] = {
      {"lpt1", true},    {"LPT2:", true},     {"PRN", true},       {"PRN:", true},    {"CON", true},
      {"COM3", true},    {"con:", true},      {"LPT", true},       {"LPT:", true},    {"LPT9", true},
      {"LPT1::", false}, {"LPT::", true},     {"LPT0", false},     {"LPT10", false},  {"NUL", false},
      {"AUX", false},    {"C:\\LPT1", false}, {"dir/LPT1", false}, {"./LPT1", false}, {"LPT1.PS", false},
      {" LPT1", false},  {"", false},         {"PRN1", true},      {"LPTX", false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsDevice(row.name), row.device) << "\"" << row.name << "\"";
}

TEST(DeviceOutput, OpenGivesNothingForAFile) {
  EXPECT_EQ(DeviceOutput::Open("LPT1.PS"), nullptr);
  EXPECT_EQ(DeviceOutput::Open("dir/LPT1"), nullptr);
}

// A SIGPIPE raised while blocked stays pending until something collects it, and would strike as
// soon as the signal is unblocked.
bool SigpipePending() {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  return sigismember(&pending, SIGPIPE) == 1;
}

// A directory holding a fake spooler `lp`, placed first on PATH.
class SpoolerTest : public ::testing::Test {
 protected:
  void InstallSpooler(const std::string& body) {
    std::filesystem::create_directory(dir_.File("bin"));
    dir_.Write("bin/lp", "#!/bin/sh\n" + body);
    ASSERT_EQ(chmod(dir_.File("bin/lp").c_str(), 0755), 0);
  }
  // Records its arguments, one a line, and its standard input.
  void InstallRecordingSpooler() {
    // With no arguments the loop body does not run, but the redirection still creates args, so an
    // empty file means that lp ran without options.
    InstallSpooler("for arg in \"$@\"; do printf '%s\\n' \"$arg\"; done > '" + dir_.File("args") + "'\n" +
                   "cat > '" + dir_.File("stdin") + "'\n" +
                   "echo 'request id is fake-1 (1 file(s))'\necho noise >&2\n");
  }
  // The caller must keep the result in a variable, since PATH goes back when the object dies. The
  // system directories stay on PATH because the scripts call cat.
  ScopedEnv PathWithSpooler() const { return ScopedEnv("PATH", dir_.File("bin") + ":/usr/bin:/bin"); }
  bool Printed() const { return std::filesystem::exists(dir_.File("args")); }

  TempDir dir_;
  ScopedEnv lpt1_{"KOVRAN_LPT1", std::nullopt};
  ScopedEnv lpt2_{"KOVRAN_LPT2", std::nullopt};
};

TEST_F(SpoolerTest, PrinterPortsStreamTheDataIntoLp) {
  InstallRecordingSpooler();
  ScopedEnv path = PathWithSpooler();
  ScopedEnv destination("KOVRAN_LPT2", "plotter");
  struct Row {
    const char* port;
    std::string args;
  };
  const Row rows[] = {{"LPT1", ""}, {"prn:", ""}, {"lpt2:", "-d\nplotter\n"}};
  // The length is given because the text holds a NUL, at which a plain literal would end. The 16
  // bytes go out as 6 and 10, so the second piece starts with that NUL.
  const std::string data("%!PS\r\n\0binary\xFF\r\n", 16);
  for (const Row& row : rows) {
    // A leftover file would let a row pass although lp had not run.
    std::filesystem::remove(dir_.File("args"));
    std::unique_ptr<DeviceOutput> output = DeviceOutput::Open(row.port);
    ASSERT_NE(output, nullptr) << row.port;
    EXPECT_TRUE(output->Write(data.substr(0, 6))) << row.port;
    EXPECT_TRUE(output->Write(data.substr(6))) << row.port;
    EXPECT_TRUE(output->Close()) << row.port;
    EXPECT_TRUE(output->Close()) << row.port;
    EXPECT_EQ(dir_.Read("args"), row.args) << row.port;
    EXPECT_EQ(dir_.Read("stdin"), data) << row.port;
  }
}

TEST_F(SpoolerTest, EmptyDestinationMeansTheDefaultPrinter) {
  InstallRecordingSpooler();
  ScopedEnv path = PathWithSpooler();
  ScopedEnv destination("KOVRAN_LPT1", "");
  std::unique_ptr<DeviceOutput> output = DeviceOutput::Open("LPT1");
  EXPECT_TRUE(output->Write("x"));
  EXPECT_TRUE(output->Close());
  EXPECT_EQ(dir_.Read("args"), "");
}

TEST_F(SpoolerTest, DestructorFinishesTheJob) {
  InstallRecordingSpooler();
  ScopedEnv path = PathWithSpooler();
  {
    // Leaving the block without Close makes the destructor end the input and wait for lp;
    // otherwise the read below could come before cat has written.
    std::unique_ptr<DeviceOutput> output = DeviceOutput::Open("LPT1");
    EXPECT_TRUE(output->Write("page"));
  }
  EXPECT_EQ(dir_.Read("stdin"), "page");
}

TEST_F(SpoolerTest, MissingSpoolerIsAPrinterNotReady) {
  std::filesystem::create_directory(dir_.File("bin"));
  ScopedEnv path("PATH", dir_.File("bin"));
  std::unique_ptr<DeviceOutput> output = DeviceOutput::Open("LPT1");
  // Open succeeds although PATH holds no lp; the failure shows at the first Write.
  ASSERT_NE(output, nullptr);
  EXPECT_FALSE(output->Write("line\r\n"));
  EXPECT_FALSE(output->Close());
}

TEST_F(SpoolerTest, SpoolerExitingNonZeroFailsTheClose) {
  // Reading all input first lets Write succeed, so the exit status can only surface in Close.
  InstallSpooler("cat > /dev/null\nexit 1\n");
  ScopedEnv path = PathWithSpooler();
  std::unique_ptr<DeviceOutput> output = DeviceOutput::Open("LPT2");
  EXPECT_TRUE(output->Write("line\r\n"));
  EXPECT_FALSE(output->Close());
  EXPECT_FALSE(output->Close());
  EXPECT_FALSE(output->Write("late"));
}

TEST_F(SpoolerTest, SpoolerEndingEarlyFailsTheNextWriteWithoutSigpipe) {
  InstallSpooler("exit 1\n");
  ScopedEnv path = PathWithSpooler();
  std::unique_ptr<DeviceOutput> output = DeviceOutput::Open("LPT1");
  // 256 blocks of 64 KiB are 16 MiB, far more than a pipe holds by default, so the loop below has
  // to end through a failed Write.
  const std::string block(64 * 1024, 'x');
  // The pipe takes what fits; once the spooler is gone the next write fails.
  int written = 0;
  while (written < 256 && output->Write(block)) ++written;
  EXPECT_LT(written, 256);
  EXPECT_FALSE(output->Write("more"));
  EXPECT_FALSE(output->Close());
  EXPECT_FALSE(SigpipePending());
  struct sigaction current {};
  sigaction(SIGPIPE, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

// CON without a controlling terminal writes to standard output. Run in a child that
// has left its terminal behind (setsid) and whose standard output is a pipe.
TEST(DeviceOutput, ConsoleWithoutTerminalWritesToStandardOutput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    setsid();
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    std::unique_ptr<DeviceOutput> output = DeviceOutput::Open("CON:");
    bool ok = output != nullptr && output->Write("Hallo ") && output->Write("Welt\r\n") && output->Close();
    _exit(ok ? 0 : 1);
  }
  // The parent's copy of the write end has to go, or read would not see end of file after the
  // child exits.
  close(fds[1]);
  std::string received;
  char buffer[256];
  ssize_t count;
  while ((count = read(fds[0], buffer, sizeof buffer)) > 0)
    received.append(buffer, static_cast<std::size_t>(count));
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(received, "Hallo Welt\r\n");
}

}  // namespace
}  // namespace kovran
