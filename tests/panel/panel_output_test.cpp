// The panel page: header, one block per placed board with its translation, turn and
// mirror, the trailer; the shared output number, the refusals, and Ghostscript's view.
#include "panel/output/panel_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "panel/panel_model.h"
#include "platform/os/dos_files.h"
#include "settings/settings.h"
#include "support/file_text.h"
#include "support/ghostscript.h"
#include "support/scoped_env.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran::test {
namespace {

struct FixedLayout : TPanelLayout {
  std::vector<TPlacedBoard> Placed;
  std::vector<TPlacedBoard> Boards() const override { return Placed; }
};

// A piece as the writer leaves it: the drawing's state and two pads, one at the
// board's origin and one at its far corner (40 × 30 mm = 3150 × 2362 drawing units).
const std::vector<std::string> kPieceLines = {"  /innen 0 def", "  0 sgr",      "  /grmit 1 def",
                                              "  1 slc",        "  0 0 200 AR", "  3150 2362 200 AR"};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class PanelOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsAndGlobals();
    ResetPanel();
    PanelOutputCount = 0;
    SetProgramDir(dir_.Path());
    dir_.Write("KOVRAN.PSP", ReadFile(std::string(KOVRAN_SOURCE_DIR) + "/data/KOVRAN.PSP"));
    dir_.Write("A.N1", Lines(kPieceLines));
    dir_.Write("B.N2", Lines(kPieceLines));
  }
  void TearDown() override {
    ResetPanel();
    SetProgramDir("");
    ResetSettingsAndGlobals();
  }

  /// Board A upright at the sheet's corner, board B turned and mirrored beside it; both
  /// 40 × 30 mm drawings in cells of 60 × 50 mm.
  void PlaceTwoBoards() {
    auto layout = std::make_unique<FixedLayout>();
    TPlacedBoard a{Piece("A.N1"), 40.0, 30.0};
    TPlacedBoard b{Piece("B.N2"), 40.0, 30.0};
    b.Piece.PosX = 100.0;
    b.Piece.PosY = 20.0;
    b.Piece.Rotated = true;
    b.Piece.Mirrored = true;
    layout->Placed = {a, b};
    PanelLayout = std::move(layout);
  }

  TPanelPiece Piece(const std::string& file) const {
    TPanelPiece p;
    p.FileName = dir_.File(file);
    p.Width = 60.0;
    p.Height = 50.0;
    p.Margin = 5.0;
    return p;
  }

  /// One output; the prompt answered with `answer` ("" cancels).
  void Output(bool testA4, const std::string& answer) {
    if (!answer.empty()) ui_.OutputNames.push_back(answer);
    TPanelOutput output(testA4);
    output.WritePanel();
    aborted_ = output.Aborted;
  }

  std::vector<std::string> Page(const std::string& name) const { return CrLfLines(dir_.Read(name)); }

  TempDir dir_;
  ScriptedUI ui_;
  bool aborted_ = false;
};

std::vector<std::string> Slice(const std::vector<std::string>& lines, std::size_t from, std::size_t count) {
  if (from >= lines.size()) return {};
  return {lines.begin() + static_cast<long>(from),
          lines.begin() + static_cast<long>(std::min(lines.size(), from + count))};
}

std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& line, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i] == line) return i;
  return lines.size();
}

TEST_F(PanelOutput, FilmPageHoldsHeaderOneBlockPerBoardAndTrailer) {
  PlaceTwoBoards();
  Output(false, dir_.File("FILM.PS"));
  ASSERT_FALSE(aborted_);
  const std::vector<std::string> page = Page("FILM.PS");
  EXPECT_EQ(Slice(page, 0, 4), (std::vector<std::string>{"%!PS-Adobe-2.0", "%%Title: " + dir_.File("FILM.PS"),
                                                         "%%Creator: GERBER-Fotoplot Nutzen-File",
                                                         // right edge 100 + 50, top 20 + 60 mm
                                                         "%%BoundingBox: 0 0 425 227"}));
  const std::size_t setup = IndexOf(page, "% Seitenformat");
  ASSERT_LT(setup, page.size());
  EXPECT_EQ(Slice(page, setup, 4),
            (std::vector<std::string>{"% Seitenformat", "/korrektur { } bd", "/Film 305 def ",
                                      "227 425 PageFormat 72 25.4 div dup scale FIquer"}));
  const std::vector<std::string> head = {"/svobjekt save def", "% SeitenGrundEinstellung",
                                         "/faktor   1.00 def 0 setlinejoin 1 setlinecap /lsplus 0 def"};
  struct Case {
    const char* placement;
  };
  // Upright: the drawing centred in its cells. Turned and mirrored: its origin at the
  // right of the box and at the far side of the turned width.
  const Case cases[] = {{"10 10 tra"}, {"140 70 tra 90 rot spi"}};
  std::size_t at = setup + 4;
  for (const Case& c : cases) {
    std::vector<std::string> block = head;
    block.insert(block.end(), {c.placement, "/linien0 2.0 def", "0 sgr", "% SeitenBeschreibung", "gs",
                               "    0.0127 faktor mul dup scale"});
    block.insert(block.end(), kPieceLines.begin(), kPieceLines.end());
    block.insert(block.end(), {"gr", "svobjekt restore"});
    EXPECT_EQ(Slice(page, at, block.size()), block) << c.placement;
    at += block.size();
  }
  EXPECT_EQ(Slice(page, at, 10),
            (std::vector<std::string>{"/#copies 1 def", "showpage", "%%Trailer", "%%EOF", "%", "   \x04"}));
  EXPECT_EQ(ui_.RowText(2), " Ausgabe erfolgt auf: " + dir_.File("FILM.PS"));
  EXPECT_EQ(ui_.RowText(4), " Format DIN A3 quer 150   * 80    mm");
  EXPECT_EQ(ui_.RowText(10), " Nutzen-Ausgabe beendet.");
  EXPECT_TRUE(ui_.RowText(6).starts_with(" Nutzen: B.N2 ")) << ui_.RowText(6);  // the last board copied
  ASSERT_EQ(ui_.Prompts.size(), 1u);
  EXPECT_EQ(ui_.Prompts[0].Proposed, "NUTZEN.P01");
  EXPECT_EQ(ui_.Prompts[0].DefaultExt, ".PS");
  EXPECT_EQ(ui_.Prompts[0].Row, 2);
  EXPECT_EQ(ui_.Windows[0]->Title, " Ausgabe der PostScript-Nutzen");
  EXPECT_TRUE(ui_.Messages.empty()) << ui_.MessageTexts()[0];
}

TEST_F(PanelOutput, ProofScalesThePanelOntoA4) {
  PlaceTwoBoards();
  Output(true, dir_.File("PROOF.PS"));
  ASSERT_FALSE(aborted_);
  const std::vector<std::string> page = Page("PROOF.PS");
  // 284 / 150 is smaller than 196 / 80: the factor 1.8933.
  EXPECT_EQ(page[3], "%%BoundingBox: 0 0 805 429");
  EXPECT_LT(IndexOf(page, "851 595 PageFormat 72 25.4 div dup scale A4quer"), page.size());
  EXPECT_LT(IndexOf(page, "/faktor   1.89 def 0 setlinejoin 1 setlinecap /lsplus 0 def"), page.size());
  EXPECT_LT(IndexOf(page, "26 26 tra"), page.size());               // 10 × 1.8933 + 7
  EXPECT_LT(IndexOf(page, "272 140 tra 90 rot spi"), page.size());  // 140 and 70 the same way
  EXPECT_EQ(ui_.RowText(4), " Format DIN A4 quer passend");
  EXPECT_EQ(ui_.Prompts[0].Proposed, "TESTNUTZ.P01");
}

TEST_F(PanelOutput, FilmAndProofShareOneNumberThatAFailedOutputGivesBack) {
  PlaceTwoBoards();
  struct Step {
    bool testA4;
    std::string answer;  // "" cancels the prompt
    const char* proposed;
    std::uint16_t countAfter;
  };
  const Step steps[] = {
      {false, "ONE.PS", "NUTZEN.P01", 1},
      {true, "", "TESTNUTZ.P02", 1},  // cancelled: the number is given back
      {true, "TWO.PS", "TESTNUTZ.P02", 2},
      {false, "/nonexistent-dir/X.PS", "NUTZEN.P03", 2},  // cannot be created
  };
  for (const Step& step : steps) {
    ui_.Prompts.clear();
    Output(step.testA4, step.answer.empty() || step.answer[0] == '/' ? step.answer : dir_.File(step.answer));
    ASSERT_EQ(ui_.Prompts.size(), 1u);
    EXPECT_EQ(ui_.Prompts[0].Proposed, step.proposed);
    EXPECT_EQ(PanelOutputCount, step.countAfter) << step.proposed;
    EXPECT_EQ(aborted_, step.countAfter == 1 ? step.answer.empty() : step.answer[0] == '/');
  }
  EXPECT_EQ(ui_.RowText(2), " Nutzen-Ausgabe abgebrochen !");
  // From the 99th output on the number stays 99.
  PanelOutputCount = 98;
  for (int i = 0; i < 2; ++i) {
    ui_.Prompts.clear();
    Output(false, dir_.File("LAST.PS"));
    EXPECT_EQ(ui_.Prompts[0].Proposed, "NUTZEN.P99");
    EXPECT_EQ(PanelOutputCount, 99);
  }
}

TEST_F(PanelOutput, TheProofGoesStraightToThePrinterPortAndTheFilmIsAlwaysAskedFor) {
  PlaceTwoBoards();
  // A spooler that keeps its destination and the job, or refuses it.
  std::filesystem::create_directory(dir_.File("bin"));
  const ScopedEnv path("PATH", dir_.File("bin") + ":/usr/bin:/bin");
  const ScopedEnv lpt1("KOVRAN_LPT1", "one");
  const ScopedEnv lpt2("KOVRAN_LPT2", "two");
  struct Case {
    const char* what;
    int target;
    bool testA4;
    bool spoolerWorks;
    const char* destination;  // "" when nothing is printed
  };
  const Case cases[] = {
      {"proof on LPT1", 1, true, true, "one"},
      {"proof on LPT2", 2, true, true, "two"},
      {"proof, spooler fails", 1, true, false, ""},
      {"film with LPT1 chosen", 1, false, true, ""},
  };
  for (const Case& c : cases) {
    Settings.PsTarget = static_cast<std::uint8_t>(c.target);
    const std::string spooler =
        c.spoolerWorks ? "echo \"$2\" > '" + dir_.File("dest") + "'\ncat > '" + dir_.File("job") + "'\n"
                       : std::string("cat > /dev/null\nexit 1\n");
    dir_.Write("bin/lp", "#!/bin/sh\n" + spooler);
    ASSERT_EQ(chmod(dir_.File("bin/lp").c_str(), 0755), 0);
    std::filesystem::remove(dir_.File("dest"));
    std::filesystem::remove(dir_.File("job"));
    ui_.Prompts.clear();
    const std::uint16_t before = PanelOutputCount;
    Output(c.testA4, c.testA4 ? "" : dir_.File("FILM.PS"));
    EXPECT_EQ(ui_.Prompts.size(), c.testA4 ? 0u : 1u) << c.what;
    const bool printed = *c.destination != '\0';
    EXPECT_EQ(std::filesystem::exists(dir_.File("job")), printed) << c.what;
    if (printed) {
      EXPECT_EQ(dir_.Read("dest"), std::string(c.destination) + "\n") << c.what;
      EXPECT_NE(dir_.Read("job").find("A4quer"), std::string::npos) << c.what;
      EXPECT_EQ(ui_.RowText(2), " Ausgabe erfolgt auf: " + std::string(c.target == 1 ? "LPT1" : "LPT2"));
    }
    EXPECT_EQ(aborted_, !c.spoolerWorks) << c.what;
    EXPECT_EQ(PanelOutputCount, c.spoolerWorks ? before + 1 : before) << c.what;
  }
}

TEST_F(PanelOutput, NoPageWithoutBoardsOrForABoardAboveTheFilm) {
  struct Case {
    const char* what;
    bool layout;
    bool board;
    double posY;
    const char* message;
  };
  const Case cases[] = {
      {"never placed", false, false, 0.0, "Es ist kein Nutzen plaziert !"},
      {"all taken off", true, false, 0.0, "Es ist kein Nutzen plaziert !"},
      {"above the film", true, true, 260.0, "Nutzen A.N1 ragt über den Film hinaus !"},
      {"below the film", true, true, -13.0, "Nutzen A.N1 ragt über den Film hinaus !"},
  };
  for (const Case& c : cases) {
    ResetPanel();
    ui_.Messages.clear();
    ui_.Prompts.clear();
    if (c.layout) {
      auto layout = std::make_unique<FixedLayout>();
      if (c.board) {
        layout->Placed.push_back({Piece("A.N1"), 40.0, 30.0});
        layout->Placed.back().Piece.PosY = c.posY;  // 50 mm high on a 305 mm film
      }
      PanelLayout = std::move(layout);
    }
    Output(false, dir_.File("NONE.PS"));
    EXPECT_TRUE(aborted_) << c.what;
    ASSERT_EQ(ui_.Messages.size(), 1u) << c.what;
    EXPECT_EQ(ui_.Messages[0].Text, c.message);
    EXPECT_EQ(ui_.Messages[0].Kind, MessageKind::Error);
    EXPECT_TRUE(ui_.Prompts.empty()) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir_.File("NONE.PS"))) << c.what;
    EXPECT_EQ(PanelOutputCount, 0) << c.what;
    EXPECT_EQ(ui_.RowText(2), " Nutzen-Ausgabe abgebrochen !");
  }
}

TEST_F(PanelOutput, AMissingPieceOrPrologOrAnAbortEndsTheOutput) {
  struct Case {
    const char* what;
    const char* removed;  // a file deleted by hand before the output
    bool abort;           // the user aborts while the piece is copied
    const char* message;
  };
  const Case cases[] = {
      {"piece deleted", "B.N2", false, "nicht gefunden"},
      {"prolog deleted", "KOVRAN.PSP", false, "nicht gefunden"},
      {"abort confirmed", nullptr, true, "Funktion wirklich abbrechen ?"},
  };
  std::vector<std::string> longPiece = kPieceLines;
  for (int i = 0; i < 100; ++i) longPiece.push_back("  0 0 200 AR");
  for (const Case& c : cases) {
    SetUp();
    dir_.Write("A.N1", Lines(longPiece));
    ui_.Messages.clear();
    PlaceTwoBoards();
    if (c.removed != nullptr) std::filesystem::remove(dir_.File(c.removed));
    if (c.abort) {
      ui_.AbortRequests = {true};
      ui_.Answers = {cmCancel};
    }
    dir_.Write("CUT.PS", "vorher");
    Output(false, dir_.File("CUT.PS"));
    EXPECT_TRUE(aborted_) << c.what;
    ASSERT_FALSE(ui_.Messages.empty()) << c.what;
    EXPECT_NE(ui_.Messages[0].Text.find(c.message), std::string::npos)
        << c.what << ": " << ui_.Messages[0].Text;
    EXPECT_EQ(ui_.RowText(10), " Nutzen-Ausgabe abgebrochen !") << c.what;
    EXPECT_EQ(PanelOutputCount, 0) << c.what;
    // The unfinished page is dropped: the file of that name stays as it was.
    EXPECT_EQ(dir_.Read("CUT.PS"), "vorher") << c.what;
    EXPECT_TRUE(dir_.HiddenNames().empty()) << c.what;
  }
}

TEST_F(PanelOutput, APieceChangedAfterItsConversionIsCopiedAsItStandsNow) {
  // Edited by hand: a line far longer than a text line of 255 characters, no line end
  // at the end of the file.
  const std::string longLine = "% " + std::string(1000, 'x');
  dir_.Write("A.N1", "  0 0 200 AR\r\n" + longLine + "\r\n  10 10 200 AR");
  PlaceTwoBoards();
  Output(false, dir_.File("FILM.PS"));
  ASSERT_FALSE(aborted_);
  const std::vector<std::string> page = Page("FILM.PS");
  const std::size_t at = IndexOf(page, "    0.0127 faktor mul dup scale");
  EXPECT_EQ(Slice(page, at + 1, 4),
            (std::vector<std::string>{"  0 0 200 AR", longLine, "  10 10 200 AR", "gr"}));
}

TEST_F(PanelOutput, GhostscriptDrawsEachBoardWhereItWasPlaced) {
  PlaceTwoBoards();
  Output(false, dir_.File("FILM.PS"));
  ASSERT_FALSE(aborted_);
  const GsResult gs = RenderPostScript(dir_.File("FILM.PS"), 100);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  // The page is the panel: 150 × 80 mm.
  EXPECT_NEAR(gs.Page.WidthMm(), 150.0, 1.0);
  EXPECT_NEAR(gs.Page.HeightMm(), 80.0, 1.0);
  struct Pad {
    const char* what;
    double x, y;
  };
  const Pad pads[] = {
      {"A origin", 10, 10},
      {"A far corner", 50, 40},
      // B turned and mirrored: its origin at (140, 70), its far corner at (110, 30).
      {"B origin", 140, 70},
      {"B far corner", 110, 30},
  };
  long dark = 0;
  for (const Pad& pad : pads) {
    EXPECT_TRUE(gs.Page.DarkAt(pad.x, pad.y)) << pad.what;
    dark += gs.Page.DarkPixelsIn(pad.x - 2, pad.y - 2, pad.x + 2, pad.y + 2);
  }
  // Nothing but the four pads is drawn.
  EXPECT_EQ(dark, gs.Page.DarkPixels());
}

// A piece of an extended Gerber file calls the prolog's procedures for regions, clear
// polarity and composite apertures: the panel page carries them.
TEST_F(PanelOutput, APieceOfAnExtendedFileDrawsOnThePanelPage) {
  dir_.Write("A.N1", Lines({"  /innen 0 def", "  0 sgr", "  /grmit 1 def", "  1 slc",
                            // a region of 10 mm at the board's origin, a clear square in it
                            "  0 0 um", "  787 0 ul", "  787 787 ul", "  0 787 ul", "  uf", "  1 pol",
                            "  200 200 um", "  400 200 ul", "  400 400 ul", "  200 400 ul", "  uf", "  0 pol",
                            // a disc of 7.6 mm less a hole of 2.5 mm, flashed at (20, 15) mm
                            "/D10 {", "  ka", "  gs", "  100 0 um", "  0 0 -100 0 ubl", "  0 0 100 0 ubl",
                            "  ua", "  300 0 um", "  0 0 -300 0 ubl", "  0 0 300 0 ubl", "  uf", "  gr",
                            "  ke", "} bd", "  1575 1181 D10"}));
  auto layout = std::make_unique<FixedLayout>();
  layout->Placed = {TPlacedBoard{Piece("A.N1"), 40.0, 30.0}};
  PanelLayout = std::move(layout);
  Output(false, dir_.File("FILM.PS"));
  ASSERT_FALSE(aborted_);
  const GsResult gs = RenderPostScript(dir_.File("FILM.PS"), 300);
  ASSERT_TRUE(gs.Clean()) << gs.Log;
  // The board's origin lies at (10, 10) on the page.
  struct Probe {
    const char* what;
    double x, y;
    bool dark;
  };
  const Probe probes[] = {
      {"the region", 11, 11, true},          {"the clear square in it", 13.8, 13.8, false},
      {"the flash's hole", 30, 25, false},   {"the flash's ring", 32.5, 25, true},
      {"beside the flash", 34.5, 25, false},
  };
  for (const Probe& p : probes) EXPECT_EQ(gs.Page.DarkAt(p.x, p.y), p.dark) << p.what;
}

}  // namespace
}  // namespace kovran::test
