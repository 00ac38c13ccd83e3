// Whole DXF conversions: the output's sections, the layer map template, the origin on
// the pad grid, the shape blocks, and every way the output can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "aborted_output.h"
#include "dxf_fixture.h"
#include "settings/settings.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

/// The names of the blocks, in output order.
std::vector<std::string> BlockNames(const std::vector<std::string>& entities) {
  std::vector<std::string> names;
  // An entry reads like "BLOCK PASSER F64 (0.0,0.0)": the name starts at index 6 and ends before
  // the blank at index 12, which gives a length of 6. Matching at position 0 alone passes over
  // "ENDBLK" and "SECTION G2=BLOCKS".
  for (const std::string& e : entities)
    if (e.rfind("BLOCK ", 0) == 0) names.push_back(e.substr(6, e.find(' ', 6) - 6));
  return names;
}

// Template lines are told apart by their first character and exact spelling: "&XYZ", "&" and the
// lower-case "&num_ebenen" vanish, while " &NUM_EBENEN" is copied because a blank comes first. The
// layer count is 3 for two entries, since layer 0 is counted beside the two names.
TEST_F(DxfTest, SmallBoardIsExactlyHeaderTemplateBlocksAndEntities) {
  // clang-format off
  WriteTemplate({"& Kommentar", "  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LAYER", " 70",
                 "&NUM_EBENEN", "&XYZ", "", "&EBENENZUORDNUNG", "&", "&num_ebenen", " &NUM_EBENEN", "  0",
                 "ENDTAB", "  0", "ENDSEC"});
  // clang-format on
  auto dxf = Convert({"D10", "X0Y0D03"});
  ASSERT_FALSE(dxf->Aborted()) << Listing(ui_.MessageTexts());
  // clang-format off
  const std::vector<std::string> expected = {
      // header: the pad lands on (5.08, 5.08); the extents are 1.1 times that
      "  0", "SECTION", "  2", "HEADER", "999", "GERBER-CONVERTER 1.x DXF Output",  //
      "  9", "$EXTMIN", " 10", "0.0", " 20", "0.0", "  9", "$EXTMAX", " 10", "5.588", " 20", "5.588",  //
      "  9", "$LIMMIN", " 10", "0.0", " 20", "0.0", "  9", "$LIMMAX", " 10", "5.588", " 20", "5.588",  //
      "  0", "ENDSEC",
      // the template: "&" lines dropped but the two substitutions; others copied as they are
      "  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LAYER", " 70", "     3", "",  //
      "  0", "LAYER", "  2", "UNTEN", " 70", "    64", " 62", "     1", "  6", "CONTINUOUS",  //
      "  0", "LAYER", "  2", "AUGEN", " 70", "    64", " 62", "     2", "  6", "CONTINUOUS",  //
      " &NUM_EBENEN", "  0", "ENDTAB", "  0", "ENDSEC",
      // one block per shape in use, drawn at size 1 on the pad layer
      "  0", "SECTION", "  2", "BLOCKS", "  0", "BLOCK", "  8", "0", "  2", "RUND", " 70", "    64", " 10", "0.0",
      " 20", "0.0",  //
      "  0", "POLYLINE", "  8", "AUGEN", " 66", "     1", " 70", "     1", " 40", "0.5", " 41", "0.5",  //
      "  0", "VERTEX", "  8", "AUGEN", " 10", "0.25", " 20", "0.0", " 42", "1.0",                      //
      "  0", "VERTEX", "  8", "AUGEN", " 10", "-0.25", " 20", "0.0", " 42", "1.0",                     //
      "  0", "SEQEND", "  8", "AUGEN", "  0", "ENDBLK", "  8", "0", "  0", "ENDSEC",                   //
      "  0", "SECTION", "  2", "ENTITIES",                                                             //
      "  0", "INSERT", "  8", "0", "  2", "RUND", " 10", "5.08", " 20", "5.08",                        //
      "  0", "ENDSEC", "  0", "EOF",
  };
  // clang-format on
  const std::string output = Output();
  // The RUND block is a closed line of width 0.5 along radius 0.25, so it covers radii 0 to 0.5
  // and fills a disc of diameter 1. The INSERT has no scale because the D10 pad is 1 wide.
  EXPECT_EQ(CrLfLines(output), expected) << Listing(CrLfLines(output));
  // The list of lines does not show whether a line end follows "EOF", so the last five bytes are
  // checked on their own.
  EXPECT_EQ(output.substr(output.size() - 5), "EOF\r\n");
  EXPECT_TRUE(Shown(2, 2, "Konversion der Gerber-Datei: BOARD.GRB        "));
  EXPECT_TRUE(Shown(2, 6, "Ausgabe-Dateiformat : DXF-Format (AutoCad)"));
  EXPECT_TRUE(Shown(2, 10, "Konversion beendet."));
  EXPECT_EQ(Settings.DxfTraceLayer.Str(), "UNTEN");  // upper-cased in the settings themselves
  EXPECT_EQ(Settings.DxfPadLayer.Str(), "AUGEN");
}

// The two names differ only in case, so they become equal once upper-cased. One entry is written,
// with the trace colour 1; the pad colour 5 set here does not appear. The count is 2: layer 0 and
// the shared layer.
TEST_F(DxfTest, EqualLayerNamesGiveOneEntryAndTwoLayers) {
  WriteTemplate({"&NUM_EBENEN", "&EBENENZUORDNUNG"});
  Settings.DxfTraceLayer = "Kupfer";
  Settings.DxfPadLayer = "KUPFER";
  Settings.DxfPadColor = 5;
  auto dxf = Convert({"D10", "X0Y0D03"});
  const std::vector<std::string> lines = CrLfLines(Output());
  // clang-format off
  const std::vector<std::string> expected = {"     2", "  0",    "LAYER", "  2", "KUPFER", " 70",
                                             "    64", " 62",    "     1", "  6", "CONTINUOUS"};
  // The header takes 32 lines, so the template's text starts at index 32. Its two lines become 11:
  // the count, then ten lines for the one entry.
  ASSERT_GE(lines.size(), 32u + expected.size());
  // clang-format on
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 32, lines.begin() + 32 + 11), expected)
      << Listing(lines);
  // What follows the first entry must already be the next section; a second LAYER entry would
  // stand here instead.
  EXPECT_EQ(lines[32 + 11], "  0");
  EXPECT_EQ(lines[32 + 12], "SECTION");
}

// Layer names are upper-cased in the settings as far as code page 437, in which they
// are stored, holds the capitals: À and Ê are not in it, so à and ê stay small rather
// than being saved as "?". The drawing names the layers by the same letters.
TEST_F(DxfTest, LayerNamesKeepLettersWhoseCapitalTheSettingsCannotStore) {
  WriteTemplate({"&NUM_EBENEN", "&EBENENZUORDNUNG"});
  Settings.DxfTraceLayer = "Pàd ê";
  Settings.DxfPadLayer = "Lötaugen";
  auto dxf = Convert({"D10", "X0Y0D03"});
  ASSERT_FALSE(dxf->Aborted()) << Listing(ui_.MessageTexts());
  EXPECT_EQ(Settings.DxfTraceLayer.Str(), "PàD ê");
  EXPECT_EQ(Settings.DxfPadLayer.Str(), "LÖTAUGEN");
  const TSettings::Record stored = Settings.Encode();
  // The record holds a length byte and then one byte per letter: 5 for "PàD ê", with 0x85 for à
  // and 0x88 for ê in code page 437. The literal is split before "D" because D is a hex digit and
  // would be read as part of the escape.
  EXPECT_EQ(std::string(stored.begin() + 154, stored.begin() + 160),
            "\x05P\x85"
            "D \x88");
  // Eight letters, with 0x99 for Ö; no split is needed, as T is not a hex digit.
  EXPECT_EQ(std::string(stored.begin() + 174, stored.begin() + 183), "\x08L\x99TAUGEN");
  const std::string output = Output();
  EXPECT_NE(output.find("  2\r\nP\xE0"
                        "D \xEA\r\n"),
            std::string::npos);  // Windows-1252
  // Group 2 carries the name in the layer table and group 8 the layer of an entity. Both need the
  // same bytes, or the entities would refer to a layer the table does not define.
  EXPECT_NE(output.find("  2\r\nL\xD6TAUGEN\r\n"), std::string::npos);
  EXPECT_NE(output.find("  8\r\nL\xD6TAUGEN\r\n"), std::string::npos);
}

TEST_F(DxfTest, PadsLandOnTheGridCountedFromTheOffset) {
  // One unit is 0.01, so X1127Y500 is the point (11.27, 5).
  Settings.GerberResolution = 0.01;
  // XMin 10 (the track), the leftmost pad at 11.27: (11.27 − 10) / 2.54 = 0.5, so the
  // pad lands on 2.54 + 2.54 × 1; in Y the pad at 5 lies 1.97 grid steps above YMin 0.
  Convert({"D10", "X1000Y0D02", "X2000Y0D01", "X1127Y500D03"});
  const std::vector<std::string> entities = DxfEntities(EntityLines());
  ASSERT_EQ(entities.size(), 2u) << Listing(entities);
  // The half step in X rounds up to 1, giving 2.54 + 2.54 = 5.08. The 1.97 steps in Y round to 2,
  // giving 2.54 + 2 × 2.54 = 7.62.
  EXPECT_EQ(entities[1], "INSERT RUND (5.08,7.62)");
}

// The shift in X is 10 + 2.54 − 10 = 2.54, in Y 0 + 2.54 − 5 = −2.46, so the corner (10, 5) goes
// to (12.54, 2.54). The square aperture of width 1 lengthens the track by 0.5 at both ends: it
// starts at 12.54 − 0.5 = 12.04 and stops at 5.54 + 0.5 = 6.04.
TEST_F(DxfTest, WithoutPadsTheLowerLeftCornerLandsOneGridStepInside) {
  Settings.GerberResolution = 0.01;
  Settings.DxfOffsetX = 10;
  Settings.DxfOffsetY = 0;
  Convert({"D21", "X1000Y500D02", "X3000Y500D01", "X3000Y800D01"});
  EXPECT_EQ(
      DxfEntities(EntityLines()),
      std::vector<std::string>{"POLYLINE UNTEN open W(1.0,1.0) V(12.04,2.54) V(32.54,2.54) V(32.54,6.04)"});
  const std::vector<std::string> lines = CrLfLines(Output());
  // In the fixed header, index 15 is the X and index 17 the Y of $EXTMAX, and index 27 is the X of
  // $LIMMAX.
  ASSERT_GE(lines.size(), 20u);
  // $EXTMAX and $LIMMAX: 1.1 × (XMax + OffsetX) = 1.1 × 32.54, 1.1 × (YMax + OffsetY) = 1.1 × 5.54
  EXPECT_EQ(lines[15], "35.794");
  EXPECT_EQ(lines[17], "6.094");
  EXPECT_EQ(lines[27], "35.794");
  EXPECT_EQ(lines[29], "35.794");
}

// Selecting an aperture is enough to put its shape in use: the first row flashes D17 alone, yet
// gets six blocks. Their order is that of the shapes, not of the selects, which run from D17
// downwards there.
TEST_F(DxfTest, OneBlockPerShapeInUseInShapeOrder) {
  struct Row {
    std::vector<std::string> statements;
    std::vector<std::string> blocks;
  };
  const std::vector<Row> rows = {
      {{"D17", "X0Y0D03", "D16", "D15", "D14", "D11", "D10", "D12", "D13"},
       {"RUND", "ACHTECK", "QUADRAT", "PASSER", "RING", "THERMAL"}},
      {{"D12", "X0Y0D03", "D13", "X100Y0D03"}, {}},  // rectangles and ovals are drawn in place
      {{"D18", "X0Y0D03"}, {"RUND"}},                // an unknown shape is inserted as round
      {{"D11", "X0Y0D03", "D21", "X10Y0D03"}, {"QUADRAT"}},
  };
  for (const Row& row : rows) {
    // GoogleTest calls SetUp once for the whole test, so the loop repeats it before each row.
    DxfTest::SetUp();
    Convert(row.statements);
    EXPECT_EQ(BlockNames(DxfEntities(CrLfLines(Output()))), row.blocks) << Listing(row.statements);
  }
}

TEST_F(DxfTest, TargetBlockIsTheRingAndTheCrossOnThePadLayer) {
  Convert({"D14", "X0Y0D03"});
  const std::vector<std::string> all = DxfEntities(CrLfLines(Output()));
  // Without a BLOCKS section the list is empty, and the size check below stops the test before the
  // iterators run past the end.
  const std::vector<std::string> entities(std::find(all.begin(), all.end(), "SECTION G2=BLOCKS"), all.end());
  const std::vector<std::string> block = {
      "BLOCK PASSER F64 (0.0,0.0)",
      "POLYLINE AUGEN closed W(0.05,0.05) V(0.475,0.0) B(1.0) V(-0.475,0.0) B(1.0)",
      "POLYLINE AUGEN open W(0.0475,0.0475) V(-0.475,0.0) V(0.475,0.0)",
      "POLYLINE AUGEN open W(0.0475,0.0475) V(0.0,-0.475) V(0.0,0.475)",
      "ENDBLK",
  };
  ASSERT_GE(entities.size(), 6u) << Listing(entities);
  EXPECT_EQ(std::vector<std::string>(entities.begin() + 1, entities.begin() + 6), block) << Listing(entities);
  // The block is drawn at size 1, so the aperture's size of 4 comes back as the scale of the
  // insert.
  EXPECT_EQ(DxfEntities(EntityLines()), std::vector<std::string>{"INSERT PASSER (5.08,5.08) S(4.0,4.0)"});
}

// The template has to be readable before the old drawing is replaced. Each row spoils it in
// another way and expects one message, an aborted conversion and the old bytes.
TEST_F(DxfTest, TemplateThatCannotBeReadLeavesThePreviousOutput) {
  struct Row {
    std::string name;
    std::function<void()> spoil;
    std::string message;
  };
  // An empty message means that the wording is left open; the check that the text names the
  // template still applies to that row.
  const std::vector<Row> rows = {
      {"missing", [this] { fs::remove(dir_.File("KOVRAN.DXP")); },
       "Datei " + dir_.File("KOVRAN.DXP") + " nicht gefunden !"},
      {"a directory",
       [this] {
         fs::remove(dir_.File("KOVRAN.DXP"));
         fs::create_directory(dir_.File("KOVRAN.DXP"));
       },
       ""},
  };
  for (const Row& row : rows) {
    DxfTest::SetUp();
    ui_.Messages.clear();
    // The old drawing is put in place before the template is spoiled, so that a later change of
    // its bytes can come only from the conversion.
    dir_.Write("BOARD.DXF", "previous drawing");
    row.spoil();
    auto dxf = Convert({"D10", "X0Y0D03"});
    EXPECT_TRUE(dxf->Aborted()) << row.name;
    ASSERT_EQ(ui_.Messages.size(), 1u) << row.name << Listing(ui_.MessageTexts());
    if (!row.message.empty()) {
      EXPECT_EQ(ui_.Messages[0].Text, row.message);
    }
    EXPECT_NE(ui_.Messages[0].Text.find("KOVRAN.DXP"), std::string::npos) << row.name;
    EXPECT_EQ(Output(), "previous drawing") << row.name;
    EXPECT_EQ(dir_.HiddenNames(), std::vector<std::string>{}) << row.name;
    EXPECT_TRUE(Shown(2, 10, "Konversion abgebrochen !")) << row.name;
    // remove_all accepts a missing path as well as a directory, so it clears up after both rows.
    fs::remove_all(dir_.File("KOVRAN.DXP"));
  }
}

// The 5000 pairs make 10000 lines, each checked in place behind the 32 header lines. The pairs use
// group 999, the DXF comment.
TEST_F(DxfTest, LongTemplateIsCopiedWhole) {
  std::vector<std::string> lines;
  for (int n = 0; n < 5000; ++n) {
    lines.push_back("999");
    lines.push_back("Zeile " + std::to_string(n));
  }
  WriteTemplate(lines);
  Convert({"D10", "X0Y0D03"});
  const std::vector<std::string> out = CrLfLines(Output());
  ASSERT_GT(out.size(), 32u + lines.size());
  EXPECT_EQ(std::vector<std::string>(out.begin() + 32, out.begin() + 32 + 10000), lines);
  // The template is followed by "  0", "SECTION", "  2", "BLOCKS", so the section's name is the
  // fourth line after it.
  EXPECT_EQ(out[32 + 10000 + 3], "BLOCKS");
}

TEST_F(DxfTest, DiskFullGivesOneMessageAndAnAbortedConversion) {
  struct Row {
    std::string name;
    int tracks;  // each a few hundred bytes of DXF
  };
  // The small drawing fails at the closing flush, the large one while it is drawn.
  for (const Row& row : {Row{"small", 1}, Row{"large", 2000}}) {
    DxfTest::SetUp();
    ui_.Messages.clear();
    // create_symlink fails if the path already exists, so an earlier output has to go first.
    fs::remove(OutputPath());
    // On Linux each write to /dev/full fails as if the disk were full, while opening it succeeds.
    // The failure therefore comes from writing and not from opening.
    fs::create_symlink("/dev/full", OutputPath());
    std::vector<std::string> statements = {"D10"};
    for (int n = 0; n < row.tracks; ++n) {
      // Each D02 lifts the pen and starts a new track, so the size of the drawing grows with the
      // number of rows.
      statements.push_back("X0Y" + std::to_string(n) + "D02");
      statements.push_back("X100Y" + std::to_string(n) + "D01");
    }
    auto dxf = Convert(statements);
    EXPECT_TRUE(dxf->Aborted()) << row.name;
    // The large drawing has many writes that could fail, yet the user is told once.
    EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Schreibfehler in Datei " + OutputPath() + "  !"})
        << row.name;
    EXPECT_TRUE(Shown(2, 10, "Konversion abgebrochen !")) << row.name;
    // This removes the link itself, not the device it points to.
    fs::remove(OutputPath());
  }
}

TEST_F(DxfTest, InteractiveOutputIsAskedForInTheProgressWindow) {
  BatchMode = false;
  // The chosen name holds a ".." part; the drawing is expected under CHOSEN.DXF in the directory
  // itself, while the proposed name stays unused.
  ui_.OutputNames = {dir_.File("OUT/../CHOSEN.DXF")};
  auto dxf = Convert({"D10", "X0Y0D03"});
  EXPECT_FALSE(dxf->Aborted()) << Listing(ui_.MessageTexts());
  ASSERT_EQ(ui_.Prompts.size(), 1u);
  EXPECT_EQ(ui_.Prompts[0].Proposed, dir_.File("BOARD.DXF"));
  EXPECT_EQ(ui_.Prompts[0].DefaultExt, ".DXF");
  EXPECT_FALSE(fs::exists(OutputPath()));
  EXPECT_EQ(CrLfLines(Output("CHOSEN.DXF")).back(), "EOF");
  EXPECT_TRUE(Shown(2, 10, "Konversion beendet."));
}

// No output name is scripted, which the prompt treats as a cancel. That is the user's own choice,
// so the conversion aborts without a message.
TEST_F(DxfTest, CancelInTheOutputPromptAbortsWithoutOutput) {
  BatchMode = false;
  auto dxf = Convert({"D10", "X0Y0D03"});
  EXPECT_TRUE(dxf->Aborted());
  EXPECT_EQ(ui_.Prompts.size(), 1u);
  EXPECT_FALSE(fs::exists(OutputPath()));
  EXPECT_TRUE(ui_.Messages.empty()) << Listing(ui_.MessageTexts());
  EXPECT_TRUE(Shown(2, 10, "Konversion abgebrochen !"));
}

// The constructor already finds the file missing and aborts. Calling Convert afterwards must
// neither create a drawing nor repeat the message.
TEST_F(DxfTest, MissingGerberFileWritesNothing) {
  TDxfConverter dxf(" Konvertiere Gerber-Daten ", dir_.File("NONE.GRB"));
  EXPECT_TRUE(dxf.Aborted());
  dxf.Convert();
  EXPECT_FALSE(fs::exists(dir_.File("NONE.DXF")));
  EXPECT_EQ(ui_.MessageTexts(),
            std::vector<std::string>{"Datei " + dir_.File("NONE.GRB") + " nicht gefunden !"});
}

// The file is read once for its extents before the output is opened, so the bad statement at the
// end stops the conversion although a valid pad precedes it.
TEST_F(DxfTest, UnknownStatementStopsBeforeAnyOutput) {
  auto dxf = Convert({"D10", "X0Y0D03", "N10X5"});
  EXPECT_TRUE(dxf->Aborted());
  EXPECT_EQ(ui_.MessageTexts(), std::vector<std::string>{"Unbekannter Befehl in Gerber-Datei :N10X5"});
  // The extent pass met it: no output was opened.
  EXPECT_FALSE(fs::exists(OutputPath()));
}

TEST_F(DxfTest, AnAbortedConversionLeavesThePreviousOutput) {
  // The shared check supplies its own statements and runs them through this fixture's Convert.
  ExpectAbortsLeaveThePreviousOutput(dir_, ui_, "BOARD.DXF", "D10",
                                     [this](const std::vector<std::string>& s) { return Convert(s); });
}

}  // namespace
}  // namespace kovran::test
