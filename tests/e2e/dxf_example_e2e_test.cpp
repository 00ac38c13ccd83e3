// The shipped example board converted to DXF by the README's one command: a drawing
// that ezdxf loads and audits, with the example's layers, blocks, pads and tracks.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "program_copy.h"
#include "support/ezdxf_check.h"
#include "support/file_text.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

TEST(DxfExample, ShippedBoardBecomesAValidDrawing) {
  TempDir install, work;
  fs::copy_file(KOVRAN_BINARY, install.File("kovran"));
  fs::copy_file(fs::path(KOVRAN_BINARY).parent_path() / "KOVRAN.DXP", install.File("KOVRAN.DXP"));
  CopyShippedExample(work);
  SubprocessRun run;
  run.Program = install.File("kovran");
  run.Args = {"/C=examples/EXAMPLE.CFG", "/KG", "examples/*.GRB"};
  run.WorkDir = work.Path();
  const SubprocessResult result = RunSubprocess(run);
  ASSERT_EQ(result.ExitCode, 0) << result.Stdout << result.Stderr;
  EXPECT_NE(result.Stderr.find("Konversion beendet."), std::string::npos) << result.Stderr;

  const DxfReport report = CheckDxf(work.File("examples/BOARD.DXF"));
  ASSERT_TRUE(AuditClean(report)) << report.Json;
  EXPECT_EQ(report.Layers, (std::vector<std::string>{"0", "UNTEN", "AUGEN"}));
  std::set<std::string> blocks;
  for (const auto& [name, counts] : report.Blocks) blocks.insert(name);
  EXPECT_EQ(blocks, (std::set<std::string>{"RUND", "ACHTECK", "QUADRAT", "PASSER", "RING", "THERMAL"}));

  // Every flash is a pad: the rectangles and ovals in place on the pad layer, all
  // others as inserts; every track and arc lies on the trace layer.
  const std::string gerber = ReadFile(work.File("examples/BOARD.GRB"));
  int flashes = 0;
  for (std::size_t at = 0; (at = gerber.find("D03*", at)) != std::string::npos; ++at) ++flashes;
  ASSERT_EQ(flashes, 62);
  EXPECT_EQ(report.EntityLayers.at("0") + report.EntityLayers.at("AUGEN"), flashes);
  EXPECT_EQ(report.EntityLayers.at("AUGEN"), 8);
  EXPECT_EQ(report.Entities.at("INSERT"), 54);
  EXPECT_EQ(report.EntityLayers.at("UNTEN"), 62);

  // The sizes of the TOOL file, in inches, as insert scales in millimetres.
  std::set<std::pair<std::string, std::string>> scales;
  for (const DxfInsertSeen& insert : report.Inserts) {
    EXPECT_DOUBLE_EQ(insert.XScale, insert.YScale);
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", insert.XScale);
    scales.insert({insert.Name, text});
  }
  const std::set<std::pair<std::string, std::string>> expected = {
      {"RUND", "1.5240"},    {"RUND", "0.8890"},   {"QUADRAT", "1.5240"}, {"ACHTECK", "1.7780"},
      {"THERMAL", "2.5400"}, {"PASSER", "5.0800"}, {"RING", "3.0480"},
  };
  EXPECT_EQ(scales, expected);
}

}  // namespace
}  // namespace kovran::test
