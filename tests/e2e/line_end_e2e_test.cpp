// Text files with LF line ends, as written on Linux, read as their CR LF twins: TOOL
// files of both dialects, with and without header lines, and the layer map template.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_copy.h"
#include "support/conversion_input.h"
#include "support/file_text.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

// Converts the same input twice, once with CR LF text and once with the LF text that WithLf makes
// from it, and requires equal output. The expected result is thus the program's own output for CR
// LF, not a stored copy. TOOL files go through PageWithTool and are compared as PostScript pages;
// the layer map template is compared through the DXF drawing of the shipped example. Both tests
// first make sure that the text holds CR LF, since otherwise the twins would be identical and the
// comparison would prove nothing.
std::string SourceFile(const std::string& relative) {
  return ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/" + relative);
}

/// `text` with every CR LF replaced by a lone LF.
std::string WithLf(const std::string& text) {
  std::string lf;
  // Only a CR directly before an LF is dropped; a lone CR stays, also at the very end: "A\r\nB\r"
  // becomes "A\nB\r".
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf.push_back(text[i]);
  return lf;
}

/// The data lines of a listing-dialect TOOL file: every line that begins with a digit.
std::string DataLinesOnly(const std::string& text) {
  std::string data;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // The end lies behind the CR LF, so kept lines keep their line end, and a last line without
    // one runs to the end of the text. For "H\r\n1,2\r\n" the first line is 0 to 3 and is skipped,
    // the second is 3 to 8 and is kept whole.
    end = end == std::string::npos ? text.size() : end + 2;
    if (text[start] >= '0' && text[start] <= '9') data += text.substr(start, end - start);
    start = end;
  }
  return data;
}

class LineEnds : public ProgramCopyTest {
 protected:
  LineEnds() { install.Write("KOVRAN.PSP", SourceFile("data/KOVRAN.PSP")); }

  /// Converts B.GRB with B.TOO holding `tool`; the page, or "" when the run failed.
  std::string PageWithTool(const std::string& tool, const std::vector<std::string>& switches) {
    work.Write("B.TOO", tool);
    // Without this a run that wrote nothing would leave the previous twin's page to be read, and
    // the comparison would pass.
    fs::remove(work.File("B.PS"));
    std::vector<std::string> args = switches;
    args.emplace_back("B.GRB");
    const SubprocessResult result = Run(args);
    EXPECT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
    return fs::exists(work.File("B.PS")) ? work.Read("B.PS") : "";
  }
};

TEST_F(LineEnds, AToolFileWithLfLineEndsGivesThePageOfItsCrLfTwin) {
  const std::string board = SourceFile("examples/BOARD.GRB");
  const std::string listing = SourceFile("examples/BOARD.TOO");
  const std::string numberedApertures =
      "1,100,100,0,0,0,1\r\n2,250,250,0,0,0,1\r\n3,500,800,0,0,0,2\r\n4,600,1000,0,0,0,4\r\n";
  const std::string numberedBoard = GerberText(
      {"D10", "X0Y0D02", "X1000Y0D01", "D11", "X0Y500D03", "D12", "X500Y500D03", "D13", "X1000Y500D03"});
  struct Row {
    const char* Name;
    std::string Gerber;
    std::string Tool;  // CR LF lines
    std::vector<std::string> Switches;
  };
  // Both dialects appear with and without header lines. The empty line in the third row becomes a
  // bare LF in its twin.
  const std::vector<Row> rows = {
      {"listing with header lines", board, listing, {"/O2"}},
      {"listing without header lines", board, DataLinesOnly(listing), {"/O2"}},
      {"numbered with header and unit lines",
       numberedBoard,
       "Werkzeugliste\r\nUNITS 1/10000\r\n\r\n" + numberedApertures,
       {"/O5"}},
      {"numbered without header lines", numberedBoard, numberedApertures, {"/O5"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ASSERT_NE(row.Tool.find("\r\n"), std::string::npos);
    work.Write("B.GRB", row.Gerber);
    const std::string crLfPage = PageWithTool(row.Tool, row.Switches);
    ASSERT_FALSE(crLfPage.empty());
    const std::string lfPage = PageWithTool(WithLf(row.Tool), row.Switches);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole pages, as EXPECT_EQ
    // would.
    EXPECT_TRUE(lfPage == crLfPage) << "the LF twin gives another page";
  }
}

TEST(LineEndsDxf, ALayerMapTemplateWithLfLineEndsGivesTheDrawingOfTheShippedOne) {
  TempDir install, work;
  fs::copy_file(KOVRAN_BINARY, install.File("kovran"));
  CopyShippedExample(work);
  const std::string shipped = SourceFile("data/KOVRAN.DXP");
  ASSERT_NE(shipped.find("\r\n"), std::string::npos);
  std::vector<std::string> drawings;
  // The shipped template comes first, so drawings[0] is the reference and drawings[1] its LF twin.
  // A failed run leaves the test at once, so both entries exist after the loop.
  for (const std::string& dxp : {shipped, WithLf(shipped)}) {
    install.Write("KOVRAN.DXP", dxp);
    fs::remove(work.File("examples/BOARD.DXF"));
    SubprocessRun run;
    run.Program = install.File("kovran");
    run.Args = {"/C=examples/EXAMPLE.CFG", "/KG", "examples/*.GRB"};
    run.WorkDir = work.Path();
    const SubprocessResult result = RunSubprocess(run);
    ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
    drawings.push_back(work.Read("examples/BOARD.DXF"));
  }
  // Two drawings that both lacked this text could be equal as well, so the reference must hold it
  // before the comparison counts.
  ASSERT_NE(drawings[0].find("UNTEN"), std::string::npos);
  EXPECT_TRUE(drawings[1] == drawings[0]) << "the LF template gives another drawing";
}

}  // namespace
}  // namespace kovran::test
