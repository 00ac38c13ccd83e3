// The real program under an address-space limit (prlimit --as): whatever the limit, a
// run that starts at all ends by itself, never by an uncaught exception; memory that
// runs out inside a conversion ends that conversion with "Nicht genug Speicher !" and
// "Konversion abgebrochen !", elsewhere the run with exit code 5 and the message after
// "Fehler :". The prolog and the layer map template cost no memory by their size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apertures/aperture.h"
#include "program_copy.h"
#include "shell/program.h"
#include "support/conversion_input.h"
#include "support/file_text.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = 1024 * kKiB;
// Fine enough that some limit falls between what loading the program and its libraries
// takes and what a small conversion needs besides.
constexpr std::uint64_t kStep = 64 * kKiB;
constexpr std::uint64_t kHighestLimit = 512 * kMiB;
const char* const kPrlimit = "/usr/bin/prlimit";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class MemoryLimit : public ProgramCopyTest {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
#endif
    if (::access(kPrlimit, X_OK) != 0) GTEST_SKIP() << "no " << kPrlimit;
    install.Write("KOVRAN.PSP", ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/data/KOVRAN.PSP"));
    install.Write("KOVRAN.DXP", ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/data/KOVRAN.DXP"));
    install.Write("KOVRAN.COD", ApertureTableBytes({Aperture(10, 0.254, ApertureShape::Round)}));
  }

  /// The copy run with `args` under an address-space limit of `limit` bytes.
  SubprocessResult RunLimited(std::uint64_t limit, const std::vector<std::string>& args) const {
    SubprocessRun run;
    run.Program = kPrlimit;
    run.Args = {"--as=" + std::to_string(limit), "--", install.File("kovran")};
    run.Args.insert(run.Args.end(), args.begin(), args.end());
    run.WorkDir = work.Path();
    return RunSubprocess(run);
  }

  /// The smallest limit, in steps of kStep, under which a run ends as `done` says.
  std::uint64_t SmallestLimit(const std::vector<std::string>& args,
                              const std::function<bool(const SubprocessResult&)>& done) const {
    for (std::uint64_t limit = 4 * kMiB; limit <= kHighestLimit; limit += kStep)
      if (done(RunLimited(limit, args))) return limit;
    return 0;
  }
};

bool Converted(const SubprocessResult& result) {
  return result.ExitCode == 0 && Contains(result.Stderr, "Konversion beendet.");
}

/// A board of `points` track points after one flash.
std::string TrackBoard(int points) {
  std::vector<std::string> statements = {"D10", "X0Y0D03", "X0Y0D02"};
  for (int i = 1; i <= points; ++i)
    statements.push_back("X" + std::to_string(i % 2000) + "Y" + std::to_string(i) + "D01");
  statements.push_back("M02");
  return GerberText(statements);
}

// From the least limit under which the program is loaded at all up to one that lets the
// conversion end: every run ends by itself and says what happened. Where memory ran out
// in the conversion, the conversion is aborted, not the program.
TEST_F(MemoryLimit, EveryRunEndsByItselfAndTellsWhyItStopped) {
  // The DXF track of 100 000 points fills its 256 KB buffer before it spills to a file;
  // a BLD file takes 55 000 records.
  work.Write("LONG.GRB", TrackBoard(100000));
  work.Write("SHORT.GRB", TrackBoard(20000));
  work.Write("A4.GRB", TrackBoard(2000));
  struct WriterRun {
    const char* Switch;
    const char* Board;
    bool MustRunOutInTheConversion;  // its conversion needs more than start-up
  };
  const WriterRun writers[] = {{"/KP", "SHORT.GRB", true},
                               {"/KG", "LONG.GRB", true},
                               {"/KD", "SHORT.GRB", false},
                               {"/AN", "A4.GRB", true}};  // a picture is drawn whole: 35 MB for an A4 page
  for (const WriterRun& writer : writers) {
    const std::vector<std::string> args = {writer.Switch, writer.Board};
    int abortedConversions = 0;
    bool converted = false;
    bool loaded = false;
    for (std::uint64_t limit = 4 * kMiB; limit <= kHighestLimit && !converted; limit += kStep) {
      const SubprocessResult result = RunLimited(limit, args);
      const std::string label =
          std::string(writer.Switch) + " under " + std::to_string(limit / kKiB) + " KiB";
      // Too little to load the program or its libraries: the loader's own failure.
      if (!loaded && result.ExitCode == 127 &&
          Contains(result.Stderr, "error while loading shared libraries"))
        continue;
      loaded = true;
      ASSERT_EQ(result.Signal, 0) << label << "\n" << result.Stdout << result.Stderr;
      ASSERT_FALSE(result.Killed) << label;
      converted = Converted(result);
      if (converted) break;
      if (result.ExitCode == kOutOfMemoryExitCode) {
        EXPECT_TRUE(Contains(result.Stdout, "Fehler :\nNicht genug Speicher !")) << label << result.Stdout;
        continue;
      }
      // The conversion ran out: it says so and ends as aborted; the run ends normally.
      EXPECT_TRUE(Contains(result.Stderr, "Nicht genug Speicher !")) << label << "\n" << result.Stderr;
      EXPECT_TRUE(Contains(result.Stderr, "Konversion abgebrochen !")) << label << "\n" << result.Stderr;
      EXPECT_NE(result.ExitCode, kOutOfMemoryExitCode) << label;
      ++abortedConversions;
    }
    EXPECT_TRUE(converted) << writer.Switch << ": not converted under " << kHighestLimit / kMiB << " MiB";
    if (writer.MustRunOutInTheConversion) {
      EXPECT_GT(abortedConversions, 0) << writer.Switch;
    }
  }
}

// A limit that fits the conversion of a small board with the shipped files fits it with
// a prolog of one 32 MB line and with a template of 32 MB of lines as well, plus a margin
// far below their size: both are copied piece by piece.
TEST_F(MemoryLimit, ThePrologAndTheTemplateAreCopiedInBoundedMemory) {
  work.Write("A.GRB", GerberText({"D10", "X0Y0D02", "X1000Y0D01", "X500Y500D03", "M02"}));
  constexpr std::size_t kHuge = 32 * 1024 * 1024;
  const std::uint64_t margin = 8 * kMiB;

  const std::uint64_t psLimit = SmallestLimit({"A.GRB"}, Converted);
  ASSERT_GT(psLimit, 0u);
  const std::string prologEnd = "/Ende-des-Prologs { } bd";
  install.Write("KOVRAN.PSP", "% " + std::string(kHuge, 'x') + "\r\n" +
                                  ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/data/KOVRAN.PSP") + prologEnd +
                                  "\r\n");
  SubprocessResult result = RunLimited(psLimit + margin, {"A.GRB"});
  EXPECT_TRUE(Converted(result)) << result.Stderr;
  const std::string page = ReadFile(work.File("A.PS"));
  EXPECT_TRUE(Contains(page, "\r\n% " + std::string(kHuge, 'x') + "\r\n"));
  EXPECT_TRUE(Contains(page, "\r\n" + prologEnd + "\r\n"));

  const std::uint64_t dxfLimit = SmallestLimit({"/KG", "A.GRB"}, Converted);
  ASSERT_GT(dxfLimit, 0u);
  std::string lines;
  while (lines.size() < kHuge) lines += "999\r\nKommentar\r\n";
  install.Write("KOVRAN.DXP", lines + ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/data/KOVRAN.DXP"));
  result = RunLimited(dxfLimit + margin, {"/KG", "A.GRB"});
  EXPECT_TRUE(Converted(result)) << result.Stderr;
  EXPECT_TRUE(Contains(ReadFile(work.File("A.DXF")), lines));
}

}  // namespace
}  // namespace kovran::test
