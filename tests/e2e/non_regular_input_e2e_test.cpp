// The real program given a FIFO or a device where it reads a file of its own: the D-code
// table, the prolog and the layer map template. Each is refused at once, as a missing
// file is; none is waited for or read without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apertures/aperture.h"
#include "program_copy.h"
#include "support/conversion_input.h"
#include "support/file_text.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

enum class Special { Fifo, DevZero };

struct NonRegularCase {
  const char* Title;
  Special Kind;
};

const NonRegularCase kSpecials[] = {{"fifo", Special::Fifo}, {"dev_zero", Special::DevZero}};

/// A FIFO nobody writes to, or a link to /dev/zero, at `path`.
void MakeSpecial(Special kind, const std::string& path) {
  if (kind == Special::Fifo) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
  } else {
    fs::create_symlink("/dev/zero", path);
  }
}

class NonRegularInput : public ProgramCopyTest, public ::testing::WithParamInterface<NonRegularCase> {
 protected:
  NonRegularInput() {
    install.Write("KOVRAN.PSP", ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/data/KOVRAN.PSP"));
    install.Write("KOVRAN.DXP", ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/data/KOVRAN.DXP"));
    install.Write("KOVRAN.COD", ApertureTableBytes({Aperture(10, 0.254, ApertureShape::Round)}));
    work.Write("A.GRB", GerberText({"D10", "X0Y0D02", "X1000Y0D01", "X500Y500D03", "M02"}));
  }

  /// A run that must end by itself well before the safety net.
  SubprocessResult RunBounded(const std::vector<std::string>& args) const {
    SubprocessRun run;
    run.Program = install.File("kovran");
    run.Args = args;
    run.WorkDir = work.Path();
    run.KillAfterSeconds = 20;
    return RunSubprocess(run);
  }
};

TEST_P(NonRegularInput, PrologIsRefusedAsNotFound) {
  fs::remove(install.File("KOVRAN.PSP"));
  MakeSpecial(GetParam().Kind, install.File("KOVRAN.PSP"));
  const SubprocessResult result = RunBounded({"A.GRB"});
  ASSERT_FALSE(result.Killed) << result.Stderr;
  EXPECT_NE(result.Stderr.find("Datei " + install.File("KOVRAN.PSP") + " nicht gefunden !"),
            std::string::npos)
      << result.Stderr;
  EXPECT_NE(result.Stderr.find("Konversion abgebrochen !"), std::string::npos) << result.Stderr;
  EXPECT_EQ(result.Stderr.find("Konversion beendet."), std::string::npos) << result.Stderr;
}

TEST_P(NonRegularInput, LayerMapTemplateIsRefusedAsNotFound) {
  fs::remove(install.File("KOVRAN.DXP"));
  MakeSpecial(GetParam().Kind, install.File("KOVRAN.DXP"));
  const SubprocessResult result = RunBounded({"/KG", "A.GRB"});
  ASSERT_FALSE(result.Killed) << result.Stderr;
  EXPECT_NE(result.Stderr.find("Datei " + install.File("KOVRAN.DXP") + " nicht gefunden !"),
            std::string::npos)
      << result.Stderr;
  EXPECT_NE(result.Stderr.find("Konversion abgebrochen !"), std::string::npos) << result.Stderr;
  EXPECT_TRUE(!fs::exists(work.File("A.DXF")) || fs::file_size(work.File("A.DXF")) == 0);
}

// A table that cannot be read is no error of its own: its D-codes are undefined, the
// used D-code list shows them, and the conversion goes on.
TEST_P(NonRegularInput, DCodeTableIsTakenAsMissing) {
  MakeSpecial(GetParam().Kind, work.File("TABLE.COD"));
  const SubprocessResult result = RunBounded({"/D=" + work.File("TABLE.COD"), "A.GRB"});
  ASSERT_FALSE(result.Killed) << result.Stderr;
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_NE(result.Stderr.find("Konversion beendet."), std::string::npos) << result.Stderr;
  // The same run with the regular table draws the defined aperture; this one the
  // undefined one of size 0.
  const std::string page = ReadFile(work.File("A.PS"));
  EXPECT_NE(page.find(" 0 AR\r\n"), std::string::npos) << page;
}

INSTANTIATE_TEST_SUITE_P(Specials, NonRegularInput, ::testing::ValuesIn(kSpecials),
                         [](const auto& param) { return std::string(param.param.Title); });

}  // namespace
}  // namespace kovran::test
