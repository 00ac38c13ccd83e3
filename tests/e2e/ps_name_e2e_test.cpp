// The real program converting boards whose file names hold line ends and PostScript:
// the page Ghostscript renders is that of a plainly named board, and nothing taken from
// a name is executed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_copy.h"
#include "support/conversion_input.h"
#include "support/file_text.h"
#include "support/ghostscript.h"

namespace kovran::test {
namespace {

const std::vector<std::string> kBoard = {"D10", "X0Y0D02", "X2000Y0D01", "X1000Y1000D03", "M02"};

class PsNames : public ProgramCopyTest {
 protected:
  PsNames() {
    install.Write("KOVRAN.PSP", ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/data/KOVRAN.PSP"));
    install.Write("KOVRAN.COD", ApertureTableBytes({Aperture(10, 0.5, ApertureShape::Round)}));
  }

  /// Converts the board under `stem` + ".GRB" and renders its page.
  GsResult ConvertAndRender(const std::string& stem) {
    work.Write(stem + ".GRB", GerberText(kBoard));
    const SubprocessResult result = Run({stem + ".GRB"});
    EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
    EXPECT_NE(result.Stderr.find("Konversion beendet."), std::string::npos) << result.Stderr;
    return RenderPostScript(work.File(stem + ".PS"), 72);
  }
};

TEST_F(PsNames, ANameCannotAddPostScriptToThePage) {
  const GsResult plain = ConvertAndRender("PLAIN");
  ASSERT_TRUE(plain.Clean()) << plain.Log;
  ASSERT_GT(plain.Page.DarkPixels(), 0);
  const std::string stems[] = {
      "A\n(pwned) print flush\n",
      "B\r\n(pwned) print flush showpage\r",
      "C\f(pwned) =\x04",
      "D (x\\) y) (pwned",
  };
  for (const std::string& stem : stems) {
    const GsResult named = ConvertAndRender(stem);
    EXPECT_TRUE(named.Clean()) << stem << "\n" << named.Log;
    EXPECT_EQ(named.Log.find("pwned"), std::string::npos) << stem << "\n" << named.Log;
    EXPECT_EQ(named.Page.Pixels, plain.Page.Pixels) << stem;
  }
}

}  // namespace
}  // namespace kovran::test
