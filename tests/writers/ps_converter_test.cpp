// The PostScript writer's conversion: the whole page, its targets, the prolog copy, and
// what stays behind when it fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aborted_output.h"
#include "files/text_file.h"
#include "platform/os/dos_files.h"
#include "ps_fixture.h"
#include "settings/settings.h"
#include "support/scoped_env.h"
#include "writers/ps_prolog.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

using PsConvert = PsTest;

TEST_F(PsConvert, APageIsHeadPrologSetUpDrawingAndTrailer) {
  Settings.PsMargin = 10.0;
  auto ps = Convert({"G90", "D18", "X1000Y1000D03", "D10", "X1000Y1000D02", "X5000Y1000D01", "M02"});
  ASSERT_FALSE(ps->Aborted());

  std::vector<std::string> expected = {
      "%!PS-Adobe-2.0",
      "%%Title: " + dir_.File("BOARD.GRB"),
      "%%Creator: GERBER-Fotoplot File",
      "%%BoundingBox: 0 0 842 595",
  };
  const std::vector<std::string> lines = OutputLines();
  // Guards the fixed indices used below, which would otherwise run past the end of a short page.
  ASSERT_GT(lines.size(), 10u);
  for (std::size_t i = 4; i < 9; ++i) EXPECT_TRUE(lines[i].starts_with("% ")) << lines[i];
  // These five comment lines are checked only for their "% " start and then taken over from the
  // output, so the comparison of the whole page does not pin their text.
  expected.insert(expected.end(), lines.begin() + 4, lines.begin() + 9);
  expected.emplace_back("%%EndComments");
  for (const std::string& line : CrLfLines(ShippedProlog())) expected.push_back(line);
  // A drawing unit is 0.0127 mm, as the scale line shows. The track from X1000 to X5000 is 4000
  // steps of 0.0254 mm, or 101.6 mm, which gives the 8000 units in the "lin" line; its width of
  // 100 units is 1.27 mm, and the flash of 200 units is 2.54 mm.
  for (const char* line :
       {"% Seitenformat", "/korrektur { } bd", "/Film 305 def ",
        "851 595 PageFormat 72 25.4 div dup scale A4quer", "/svobjekt save def", "% SeitenGrundEinstellung",
        "/faktor 1 def 0 setlinejoin 1 setlinecap /lsplus 0 def", "10 10 tra", "/linien0 2.0 def",
        "/innen 0 def", "0 sgr", "/grmit 1 def", "% SeitenBeschreibung", "gs",
        "  0.0127 faktor mul dup scale", "  /innen 0 def", "  0 sgr", "  /grmit 1 def",
        // Board from X 25.4 mm: the offsets put its lower-left corner at the origin.
        "  1 slc", "  1 slc", "  0 0 200 AR", "  1 slc", "  0 0 8000 0 100 lin", "gr", "svobjekt restore",
        "/#copies 1 def", "showpage", "%%Trailer", "%%EOF", "%"}) {
    expected.emplace_back(line);
  }
  expected.push_back(std::string("   ") + char(4));
  EXPECT_EQ(lines, expected) << Listing(lines);
  // Tested on the raw bytes, since the comparison above works on lines already split: the last
  // line needs its CR LF too.
  EXPECT_TRUE(dir_.Read("BOARD.PS").ends_with("\r\n"));

  // Column 2 of the window; the activity indicator stands at column 47 of row 2.
  EXPECT_TRUE(ui_.RowText(2).starts_with(" Konversion der Gerber-Datei: BOARD.GRB     ")) << ui_.RowText(2);
  EXPECT_EQ(ui_.RowText(6), " Ausgabe-Dateiformat : PostScript");
  EXPECT_EQ(ui_.RowText(7), " Ausgabe erfolgt linksbündig");
  EXPECT_EQ(ui_.RowText(8), " Format: DIN A4 quer (297 * 210 mm)");
  // Row 10 tells the outcome: "beendet" here, "abgebrochen" in the failing conversions below that
  // look at it.
  EXPECT_EQ(ui_.RowText(10), " Konversion beendet.");
  EXPECT_TRUE(ui_.Messages.empty());
}

// The conversions share one screen object, so prompts add up: one after the named file, two after
// the cancelled one, and still two after the printer.
TEST_F(PsConvert, InteractiveOutputGoesToTheNameOfThePromptOrToAPrinterPort) {
  BatchMode = false;
  Settings.PsAlign = 1;
  ui_.OutputNames = {"OUT/PAGE.PS"};
  fs::create_directory(dir_.File("OUT"));
  const fs::path previous = fs::current_path();
  // The answered name is relative, so the working directory has to be the test's own for the page
  // to land there.
  fs::current_path(dir_.Path());
  auto ps = Convert({"D18", "X0Y0D03"});
  // Restored before the assertions, because a failing ASSERT leaves the test at once and would
  // skip this.
  fs::current_path(previous);
  ASSERT_EQ(ui_.Prompts.size(), 1u);
  EXPECT_EQ(ui_.Prompts[0].Proposed, dir_.File("BOARD.PS"));
  EXPECT_EQ(ui_.Prompts[0].DefaultExt, ".PS");
  EXPECT_FALSE(ps->Aborted());
  EXPECT_EQ(LineStarting("  0 0 200 AR", "OUT/PAGE.PS"), "  0 0 200 AR");
  EXPECT_EQ(ui_.RowText(7), " Ausgabe erfolgt zentriert");

  // Cancel: nothing is written.
  ps = Convert({"D18", "X0Y0D03"}, false, "NEXT.GRB");
  EXPECT_TRUE(ps->Aborted());
  EXPECT_EQ(ui_.RowText(10), " Konversion abgebrochen !");
  EXPECT_FALSE(fs::exists(dir_.File("NEXT.PS")));

  // LPT1: the page streams to the spooler, no question asked.
  fs::create_directory(dir_.File("bin"));
  dir_.Write("bin/lp", "#!/bin/sh\ncat > \"$(dirname \"$0\")/printed\"\n");
  ASSERT_EQ(::chmod(dir_.File("bin/lp").c_str(), 0755), 0);
  // The test's directory comes first so that its lp is found before the system's; the other two
  // still supply cat and dirname for the script.
  ScopedEnv path("PATH", dir_.File("bin") + ":/usr/bin:/bin");
  ScopedEnv destination("KOVRAN_LPT1", std::nullopt);
  Settings.PsTarget = 1;
  ps = Convert({"D18", "X0Y0D03"});
  EXPECT_FALSE(ps->Aborted());
  EXPECT_EQ(ui_.Prompts.size(), 2u);
  const std::vector<std::string> printed = CrLfLines(dir_.Read("bin/printed"));
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.front(), "%!PS-Adobe-2.0");
  EXPECT_EQ(printed.back(), std::string("   ") + char(4));

  // A printer that is not ready: its message once, and the conversion is aborted.
  dir_.Write("bin/lp", "#!/bin/sh\ncat > /dev/null\nexit 1\n");
  // This lp reads all its input before it exits with 1, so the failure shows in the exit status
  // and not as a broken pipe. Target 2 is why the message names LPT2.
  Settings.PsTarget = 2;
  ui_.Messages.clear();
  ps = Convert({"D18", "X0Y0D03"});
  EXPECT_TRUE(ps->Aborted());
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Drucker an Schnittstelle LPT2 nicht bereit !"});
  EXPECT_EQ(ui_.RowText(10), " Konversion abgebrochen !");
}

TEST_F(PsConvert, BatchModeWritesBesideTheGerberFileWhateverTheTarget) {
  // The target that meant LPT1 in the interactive test; in batch mode the page still has to be
  // found in the file.
  Settings.PsTarget = 1;
  auto ps = Convert({"D18", "X0Y0D03"});
  EXPECT_FALSE(ps->Aborted());
  EXPECT_TRUE(ui_.Prompts.empty());
  EXPECT_EQ(LineStarting("%!"), "%!PS-Adobe-2.0");
}

TEST_F(PsConvert, MissingPrologAbortsWithItsName) {
  fs::remove(dir_.File("KOVRAN.PSP"));
  // Known content, so that the check below can tell an untouched file from an emptied, replaced or
  // deleted one.
  dir_.Write("BOARD.PS", "previous page");
  auto ps = Convert({"D18", "X0Y0D03"});
  EXPECT_TRUE(ps->Aborted());
  EXPECT_EQ(ui_.MessageTexts(),
            std::vector<std::string>{"Datei " + dir_.File("KOVRAN.PSP") + " nicht gefunden !"});
  EXPECT_EQ(ui_.RowText(10), " Konversion abgebrochen !");
  // The aborted page is dropped: the file holds the previous page.
  EXPECT_EQ(dir_.Read("BOARD.PS"), "previous page");
  EXPECT_EQ(dir_.HiddenNames(), std::vector<std::string>{});

  // A printer gets what was sent: nothing of the page follows the comments, and the
  // trailer still ends the job.
  BatchMode = false;
  fs::create_directory(dir_.File("bin"));
  dir_.Write("bin/lp", "#!/bin/sh\ncat > \"$(dirname \"$0\")/printed\"\n");
  ASSERT_EQ(::chmod(dir_.File("bin/lp").c_str(), 0755), 0);
  ScopedEnv path("PATH", dir_.File("bin") + ":/usr/bin:/bin");
  ScopedEnv destination("KOVRAN_LPT1", std::nullopt);
  Settings.PsTarget = 1;
  ps = Convert({"D18", "X0Y0D03"});
  EXPECT_TRUE(ps->Aborted());
  const std::vector<std::string> lines = CrLfLines(dir_.Read("bin/printed"));
  // Ten lines up to "%%EndComments" (four of the head, five comments and that line itself), then
  // eight from "gr" to the closing control character: 18.
  ASSERT_EQ(lines.size(), 18u) << Listing(lines);
  EXPECT_EQ(lines[9], "%%EndComments");
  EXPECT_EQ(lines[10], "gr");
}

TEST_F(PsConvert, PrologLinesAreCopiedWholeWhateverTheirLineEnds) {
  const std::string longLine = "% " + std::string(5000, 'x');
  // One case for each line end: LF, CR LF, CR alone, an empty line between two CR LF, and a last
  // line without any.
  dir_.Write("KOVRAN.PSP", "/a 1 def\n" + longLine + "\r\n/b 2 def\r/c 3 def\r\n\r\n/d 4 def");
  auto ps = Convert({"D18", "X0Y0D03"});
  ASSERT_FALSE(ps->Aborted());
  const std::vector<std::string> lines = OutputLines();
  // Index 9 is "%%EndComments", so the prolog starts at 10. Its six lines and the heading after
  // them make up the range 10 to 16.
  const std::vector<std::string> copied(lines.begin() + 10, lines.begin() + 17);
  EXPECT_EQ(copied, (std::vector<std::string>{"/a 1 def", longLine, "/b 2 def", "/c 3 def", "", "/d 4 def",
                                              "% Seitenformat"}));

  // The data end at the first Ctrl-Z; an empty prolog copies nothing.
  dir_.Write("KOVRAN.PSP", std::string("/a 1 def\r\n\x1a/b 2 def\r\n"));
  Convert({"D18", "X0Y0D03"});
  EXPECT_EQ(OutputLines()[10], "/a 1 def");
  // The heading directly after the first line shows that "/b 2 def", which stands behind the
  // Ctrl-Z, was not copied.
  EXPECT_EQ(OutputLines()[11], "% Seitenformat");
  dir_.Write("KOVRAN.PSP", "");
  Convert({"D18", "X0Y0D03"});
  EXPECT_EQ(OutputLines()[10], "% Seitenformat");
}

// The disk fills at the first write: for a small board when the file is closed, for a
// large one while the drawing pass writes.
TEST_F(PsConvert, AFullDiskIsOneMessageAndAnAbortedConversion) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::vector<std::string> large{"D18"};
  for (int i = 0; i < 8000; ++i) large.push_back("X" + std::to_string(i) + "Y0D03");
  for (const std::vector<std::string>& board : {std::vector<std::string>{"D18", "X0Y0D03"}, large}) {
    SCOPED_TRACE(board.size());
    ui_.Messages.clear();
    // Batch mode would write beside the Gerber file; only the interactive prompt lets the test
    // name the device.
    BatchMode = false;
    ui_.OutputNames = {"/dev/full"};
    auto ps = Convert(board);
    EXPECT_TRUE(ps->Aborted());
    // Comparing the whole list also proves that the error is reported once, however many writes
    // fail after the first. The list is cleared for each board.
    EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Schreibfehler in Datei /dev/full  !"});
    EXPECT_EQ(ui_.RowText(10), " Konversion abgebrochen !");
  }
}

TEST_F(PsConvert, AnOutputThatCannotBeCreatedAbortsBeforeAnything) {
  BatchMode = false;
  ui_.OutputNames = {dir_.File("NO/SUCH/DIR/B.PS")};
  auto ps = Convert({"D18", "X0Y0D03"});
  EXPECT_TRUE(ps->Aborted());
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Datei " + dir_.File("NO/SUCH/DIR/B.PS") +
                                                         " kann nicht angelegt werden !"});
  EXPECT_EQ(ui_.RowText(10), " Konversion abgebrochen !");
  EXPECT_EQ(ui_.RowText(8), "");  // no page was set up
}

TEST_F(PsConvert, AnUnknownStatementStopsTheDrawingWhereItStands) {
  // The extent pass refuses it first: no output is opened at all.
  auto ps = Convert({"D18", "X0Y0D03", "Q7"});
  EXPECT_TRUE(ps->Aborted());
  // The flash before Q7 is valid, yet not even a partial page may appear.
  EXPECT_FALSE(fs::exists(dir_.File("BOARD.PS")));
}

TEST_F(PsConvert, AnAbortedConversionLeavesThePreviousOutput) {
  // The shared helper runs the aborts; the lambda gives it this writer's conversion, and D18 is
  // the aperture for its statements.
  ExpectAbortsLeaveThePreviousOutput(dir_, ui_, "BOARD.PS", "D18",
                                     [this](const std::vector<std::string>& s) { return Convert(s); });
}

}  // namespace
}  // namespace kovran::test
