// The real program with several file arguments: names and masks in the order given, each
// file once, switches for the whole run; the lines a batch run without a terminal prints
// for undefined D-codes and for a board of very large extents.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "program_copy.h"
#include "support/conversion_input.h"
#include "support/file_text.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

/// The program's copy with the shipped prolog and layer map template; three different
/// boards in the working directory.
class FileArguments : public ProgramCopyTest {
 protected:
  FileArguments() {
    for (const char* data : {"KOVRAN.PSP", "KOVRAN.DXP"})
      install.Write(data, ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/data/" + data));
    work.Write("A.GRB", GerberText({"D10", "X0Y0D03", "X1000Y1000D03"}));
    work.Write("B.GRB", GerberText({"D10", "X0Y0D02", "X2000Y0D01"}));
    work.Write("C.GRB", GerberText({"D11", "X500Y0D03", "X0Y700D03"}));
  }

  /// Every file of the working directory with the given extension, by name.
  std::map<std::string, std::string> Outputs(const std::string& ext) const {
    std::map<std::string, std::string> outputs;
    for (const auto& entry : fs::directory_iterator(work.Path())) {
      if (entry.path().extension() == ext)
        outputs[entry.path().filename().string()] = ReadFile(entry.path().string());
    }
    return outputs;
  }
  void RemoveOutputs(const std::string& ext) const {
    for (const auto& [name, text] : Outputs(ext)) fs::remove(work.File(name));
  }
};

TEST_F(FileArguments, NamesAndTheirMaskConvertTheSameFilesToTheSameOutputs) {
  const SubprocessResult named = Run({"A.GRB", "B.GRB", "C.GRB"});
  EXPECT_EQ(named.ExitCode, 0) << named.Stderr;
  EXPECT_EQ(named.Stdout, "");
  EXPECT_EQ(Count(named.Stderr, "Konversion beendet."), 3) << named.Stderr;
  const std::map<std::string, std::string> fromNames = Outputs(".PS");
  ASSERT_EQ(fromNames.size(), 3u);
  EXPECT_NE(fromNames.at("A.PS"), fromNames.at("B.PS"));
  RemoveOutputs(".PS");

  const SubprocessResult masked = Run({"*.GRB"});
  EXPECT_EQ(masked.ExitCode, 0) << masked.Stderr;
  EXPECT_EQ(Outputs(".PS"), fromNames);
  RemoveOutputs(".PS");

  // The same file named twice, or by a name and a mask, is converted once.
  const SubprocessResult twice = Run({"B.GRB", "./B.GRB", "B*.GRB", "A.GRB", "*.GRB"});
  EXPECT_EQ(twice.ExitCode, 0) << twice.Stderr;
  EXPECT_EQ(Count(twice.Stderr, "Konversion beendet."), 3) << twice.Stderr;
  EXPECT_EQ(Outputs(".PS"), fromNames);
  // In the order given: B first, then A, then C from the mask.
  const std::size_t b = twice.Stderr.find("B.GRB"), a = twice.Stderr.find("A.GRB"),
                    c = twice.Stderr.find("C.GRB");
  EXPECT_LT(b, a) << twice.Stderr;
  EXPECT_LT(a, c) << twice.Stderr;
}

TEST_F(FileArguments, SwitchesBetweenTheNamesApplyToTheWholeRun) {
  const SubprocessResult result = Run({"A.GRB", "/KG", "B.GRB", "/Z+", "C.GRB"});
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_EQ(Outputs(".DXF").size(), 3u);
  EXPECT_TRUE(Outputs(".PS").empty());
  const std::map<std::string, std::string> mixed = Outputs(".DXF");
  RemoveOutputs(".DXF");
  EXPECT_EQ(Run({"/KG", "/Z+", "*.GRB"}).ExitCode, 0);
  EXPECT_EQ(Outputs(".DXF"), mixed);
}

TEST_F(FileArguments, TwelveFileArgumentsGiveTwelveOutputs) {
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i) {
    names.push_back("F" + std::to_string(i) + ".GRB");
    work.Write(names.back(), GerberText({"D10", "X0Y0D03", "X" + std::to_string(100 * i) + "Y0D03"}));
  }
  const SubprocessResult result = Run(names);
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_EQ(Count(result.Stderr, "Konversion beendet."), 12);
  for (int i = 1; i <= 12; ++i) EXPECT_TRUE(fs::exists(work.File("F" + std::to_string(i) + ".PS"))) << i;
}

TEST_F(FileArguments, AnAbortedConversionIsTheRunsFailureAndTheOthersAreConverted) {
  fs::create_directory(work.File("B.PS"));  // B's output cannot be written
  const SubprocessResult result = Run({"A.GRB", "B.GRB", "C.GRB"});
  EXPECT_EQ(result.ExitCode, 4) << result.Stderr;
  EXPECT_EQ(result.Stdout, "\nFehler :\nKonversion abgebrochen\n");
  EXPECT_EQ(Count(result.Stderr, "Konversion beendet."), 2) << result.Stderr;
  EXPECT_EQ(Count(result.Stderr, "Konversion abgebrochen !"), 1) << result.Stderr;
  EXPECT_TRUE(fs::is_regular_file(work.File("A.PS")));
  EXPECT_TRUE(fs::is_regular_file(work.File("C.PS")));
}

TEST_F(FileArguments, UndefinedDCodesAreListedOnStandardError) {
  install.Write("KOVRAN.COD", ApertureTableBytes({Aperture(10, 1.0, ApertureShape::Round)}));
  work.Write("U.GRB", GerberText({"D10", "X0Y0D03", "D99", "X100Y0D03", "D12", "X200Y0D03"}));
  const SubprocessResult result = Run({"U.GRB", "A.GRB"});
  EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
  EXPECT_NE(result.Stderr.find("Verwendete D-Codes\nD12 :    - undefiniert -\nD99 :    - undefiniert -\n"),
            std::string::npos)
      << result.Stderr;
  EXPECT_EQ(Count(result.Stderr, "Verwendete D-Codes"), 1) << "A.GRB uses only D10\n" << result.Stderr;
  EXPECT_EQ(Count(result.Stderr, "D10 :"), 0) << result.Stderr;
  EXPECT_EQ(Count(result.Stderr, "Konversion beendet."), 2) << result.Stderr;
}

TEST_F(FileArguments, VeryLargeExtentsKeepTheirColumns) {
  work.Write("H.GRB", GerberText({"D10", "X0Y0D03", "X9999999999Y-9999999999D03"}));
  const SubprocessResult result = Run({"H.GRB"});
  EXPECT_NE(result.Stderr.find("Xmin = 0.0        Ymin = -2.5E+08\n"), std::string::npos) << result.Stderr;
  EXPECT_NE(result.Stderr.find("Xmax = 2.54E+08   Ymax = 0.0\n"), std::string::npos) << result.Stderr;
}

}  // namespace
}  // namespace kovran::test
