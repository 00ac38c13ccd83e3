// BLD records byte by byte: every element kind, the header defaults and computed
// fields, and the GED.FIL record.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bld_test_util.h"
#include "support/bld_reader.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "writers/bld_header.h"
#include "writers/bld_record.h"
#include "writers/ged_fil.h"

namespace kovran {
namespace {

std::string AsString(const BldRecordBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

/// The test reader's view of one element record.
test::BldItem ReadBack(const BldRecordBytes& bytes) {
  // The reader parses whole files, so the element is put behind the five header records, taken
  // from the object BldHeader at its current values.
  std::string file;
  for (int i = 0; i < 5; ++i) file += AsString(BldHeader.Record(static_cast<std::size_t>(i)));
  file += AsString(bytes);
  test::BldFile parsed = test::ParseBld(file);
  EXPECT_EQ(parsed.Problem, "");
  EXPECT_EQ(parsed.Items.size(), 1u);
  // The expectations above do not stop the function, so a file without items yields a default item
  // instead of an access past the end.
  return parsed.Items.empty() ? test::BldItem{} : parsed.Items[0];
}

TEST(BldRecord, EachKindEncodesAtItsOffsetsAndDecodesBack) {
  // `hex` is the expected encoding, and `meaning` is the text the test reader must give for the
  // same bytes.
  struct Row {
    TBldElement element;
    const char* hex;
    const char* meaning;
  };
  // Numbers are little-endian words in two's complement: -300 is D4 FE. X stands at byte 2, Y at
  // 4, the layer at 6, the rotation at 7 and the kind code at 10, followed by the fields of that
  // kind. An arc through zero degrees ends beyond 360, as in 350..370.
  const std::vector<Row> rows = {
      {{100, -2, 3, BldRoundPad{50, 45}},
       "0000 6400 FEFF 03 0000 00 00 3200 2D00 00000000000000000000000000000000000000000000",
       "round (100,-2) L3 d=50 hole=45"},
      {{-300, 7, 1, BldSquarePad{40}},
       "0000 D4FE 0700 01 0000 00 01 0000 2800 00000000000000000000000000000000000000000000",
       "square (-300,7) L1 size=40"},
      {{10, 20, 2, BldArc{350, 370, 95, 96, 10}},
       "0000 0A00 1400 02 0000 00 02 5E01 7201 5F00 6000 00 0A00 000000000000000000000000000000",
       "arc (10,20) L2 350..370 r=95/96 w=10"},
      {{0, 0, 0, BldLine{32767, -32767, 1}},
       "0000 0000 0000 00 0000 00 03 FF7F 0180 0100 0000000000000000000000000000000000000000",
       "line (0,0) L0 to (32767,-32767) w=1"},
      {{-20, -20, 1, BldRectangle{true, 433, 39}},
       "0000 ECFF ECFF 01 0000 00 04 0000 01 B101 2700 00000000000000000000000000000000000000",
       "rect (-20,-20) L1 433x39 flag=1"},
      {{5, 6, 7, BldOctagonPad{1000}},
       "0000 0500 0600 07 0000 00 08 E803 000000000000000000000000000000000000000000000000",
       "octagon (5,6) L7 size=1000"},
      {{1, 2, 3, BldOvalPad{39, 40, 90}},
       "0000 0100 0200 03 5A00 00 09 2700 0000000000000000000000000000000000000000 2800 0000",
       "oval (1,2) L3 w=39 straight=40 rot=90"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.meaning);
    const BldRecordBytes bytes = row.element.Encode();
    EXPECT_EQ(bytes, Hex37(row.hex));
    // Decode gives an optional, and an empty one is unequal to any element, so a refused record
    // fails here too.
    EXPECT_EQ(TBldElement::Decode(bytes), row.element);
    const test::BldItem item = ReadBack(bytes);
    EXPECT_EQ(test::Describe(item), row.meaning);
    EXPECT_TRUE(item.StrayBytes.empty());
  }
}

TEST(BldRecord, HeaderKindsAreNoElements) {
  // Starts at 1 because record 0 has no kind code at byte 10: its editor unit lies there as a
  // real. Records 1 to 4 hold 11, 12, 13 and 15 (hex) at that byte.
  for (std::size_t i = 1; i < TBldHeader::kRecordCount; ++i) {
    EXPECT_FALSE(TBldElement::Decode(TBldHeader().Record(i)).has_value()) << "header " << i;
  }
}

TEST(BldHeader, StartsWithTheEditorsDefaultBytes) {
  const TBldHeader header;
  const char* defaults[] = {
      "00 00 64 00 10 05 00 00 00 00 7E F6 28 5C 8F 22 64 00 FF 00 00 08 03 00 08 03 02 14 04 04 00 14 00 01 "
      "04 00 00",
      "00 00 00 00 00 00 00 00 00 00 11 85 00 00 00 00 00 83 00 00 00 00 00 2D 00 83 00 00 00 00 00 01 01 01 "
      "01 01 00",
      "00 00 00 00 00 00 00 00 00 00 12 FF FF FF FF 00 00 00 00 FF FF FF FF FF 7F 00 81 00 00 00 00 00 01 00 "
      "00 01 00",
      "00 00 00 00 00 00 00 00 00 00 13 00 00 03 00 08 04 03 01 01 2D 00 20 00 00 00 00 04 00 00 01 01 20 00 "
      "20 00 01",
      "00 00 00 00 00 00 00 0A 00 00 15 00 00 00 00 C7 07 01 00 01 00 0C 00 00 00 C7 07 01 00 01 00 0C 00 00 "
      "00 00 00",
  };
  for (std::size_t i = 0; i < TBldHeader::kRecordCount; ++i) {
    EXPECT_EQ(header.Record(i), Hex37(defaults[i])) << "H" << i;
  }
  EXPECT_EQ(header.Zoom(), 100);
}

TEST(BldHeader, ComputedFieldsForTheDefaultResolution) {
  TBldHeader header;
  header.SetEditorUnit(0.0254);
  // 1234 is 04D2 in hex, so D2 04 is expected at bytes 2 and 16 of record 0.
  header.SetZoom(1234);
  // Given as year, month, day, hour, minute, but stored as words with the day before the month: E8
  // 07, 0F 00, 03 00, 09 00, 07 00, twice in record 4.
  header.SetDate({2024, 3, 15, 9, 7});
  // 1.27 mm = 50 units, 0.3175 mm = 12.5 → 13, 2 mm = 78.7 → 79; grids 100, 50, 25.
  EXPECT_EQ(
      header.Record(0),
      Hex37("00 00 D2 04 10 05 00 00 00 00 7B 30 2A A9 13 50 D2 04 FF 00 00 32 03 00 32 03 0D 4F 04 04 00 4F "
            "00 01 04 00 00"));
  // The grids are six-byte reals, exponent first: 87 00 00 00 00 48 is 2^(87h-81h) · (1 + 48h/80h)
  // = 64 · 1.5625 = 100.
  EXPECT_EQ(
      header.Record(1),
      Hex37("00 00 00 00 00 00 00 00 00 00 11 87 00 00 00 00 48 86 00 00 00 00 48 2D 00 85 00 00 00 00 48 01 "
            "01 01 01 01 00"));
  // Record 2 depends on neither unit, zoom nor date.
  EXPECT_EQ(header.Record(2), TBldHeader().Record(2));
  EXPECT_EQ(
      header.Record(3),
      Hex37("00 00 00 00 00 00 00 00 00 00 13 00 32 03 00 32 19 03 01 01 2D 00 32 00 00 00 00 04 00 00 01 01 "
            "32 00 32 00 01"));
  EXPECT_EQ(
      header.Record(4),
      Hex37("00 00 00 00 00 00 00 0A 00 00 15 00 00 00 00 E8 07 0F 00 03 00 09 00 07 00 E8 07 0F 00 03 00 09 "
            "00 07 00 00 00"));
  EXPECT_NEAR(header.EditorUnit(), 0.0254, 1e-12);
}

TEST(BldHeader, UnitFieldsAreLimitedToAByte) {
  struct Row {
    double editorUnit;
    int pitch, grid, two;               // H0 21, 26, 27
    double grid254, grid127, grid0635;  // H1
  };
  // A column is a fixed length divided by the unit and rounded: 1.27, 0.3175 and 2 mm for H0, then
  // 2.54, 1.27 and 0.635 mm for H1. At 10 mm a unit 1.27 mm rounds to 0 and the pitch is raised to
  // 1, while the grids stay 0. At 0.001 mm it would be 1270 and is cut to 255.
  const std::vector<Row> rows = {
      {0.0635, 20, 5, 31, 40, 20, 10},  // 2 mm = 31.496
      {1.0, 1, 0, 2, 3, 1, 1},          // at least one where the editor needs it
      {10.0, 1, 0, 1, 0, 0, 0},
      {0.001, 255, 255, 255, 255, 255, 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.editorUnit);
    TBldHeader header;
    header.SetEditorUnit(row.editorUnit);
    const BldRecordBytes& h0 = header.Record(0);
    EXPECT_EQ(h0[21], row.pitch);
    EXPECT_EQ(h0[24], row.pitch);
    EXPECT_EQ(h0[26], row.grid);
    EXPECT_EQ(h0[27], row.two);
    EXPECT_EQ(h0[31], row.two);
    test::BldRawRecord h1{header.Record(1)};
    // These fields are reals and could hold more, yet the same limit applies: 2540 units come back
    // as 255.
    EXPECT_EQ(h1.Real(11), row.grid254);
    EXPECT_EQ(h1.Real(17), row.grid127);
    EXPECT_EQ(h1.Real(25), row.grid0635);
    test::BldRawRecord h3{header.Record(3)};
    EXPECT_EQ(h3.Byte(12), row.pitch);
    EXPECT_EQ(h3.Byte(15), row.pitch);
    // Half the pitch in whole numbers, so a pitch of 1 gives 0 and 255 gives 127.
    EXPECT_EQ(h3.Byte(16), row.pitch / 2);
    EXPECT_EQ(h3.Word(22), row.pitch);
    EXPECT_EQ(h3.Word(32), row.pitch);
    EXPECT_EQ(h3.Word(34), row.pitch);
  }
}

TEST(GedFil, RecordLayoutAndDirectoryRule) {
  struct Row {
    const char* dir;
    const char* name;
    const char* storedDir;
  };
  // The trailing slash is dropped, except for the root, which would otherwise become empty.
  const std::vector<Row> rows = {
      {"/home/u/boards/", "demo", "/home/u/boards"},
      {"/", "top", "/"},
      {"rel/", "x", "rel"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.dir);
    const TGedFil record = TGedFil::ForOutput(row.dir, row.name);
    const TGedFil::Record bytes = record.Encode();
    const std::string name(row.name);
    const std::string dir(row.storedDir);
    ASSERT_EQ(bytes[0], name.size());
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 1 + static_cast<long>(name.size())), name);
    // Texts are a length byte followed by the characters. The name takes 1 + 15 bytes, so the
    // directory starts at 16; it takes 1 + 64, so its second copy starts at 81.
    for (std::size_t at : {std::size_t{16}, std::size_t{81}}) {
      ASSERT_EQ(bytes[at], dir.size());
      EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(at) + 1,
                            bytes.begin() + static_cast<long>(at + 1 + dir.size())),
                dir);
    }
    EXPECT_EQ(TGedFil::Decode(bytes), record);
  }
}

TEST(GedFil, LongTextsAreCutToTheirFieldsInCodePage437) {
  // 72 characters; without the closing slash 71 are left, of which the first 64 are kept.
  const std::string dir = "/" + std::string(70, 'd') + "/";
  const TGedFil record = TGedFil::ForOutput(dir, "Platine_mit_Überlänge");
  EXPECT_EQ(record.Directory.Str(), dir.substr(0, 64));
  // The cut counts converted characters: 12 before the Ü, the Ü as one byte, then "be". The
  // literal is split because \x9A would otherwise take the following b and e as hex digits.
  EXPECT_EQ(record.Name.Str(),
            "Platine_mit_\x9A"
            "be");  // Ü is 0x9A; 15 characters
}

TEST(GedFil, WritesOneRecordAndIgnoresFailures) {
  test::ScriptedUI ui;
  test::TempDir dir;
  const TGedFil record = TGedFil::ForOutput(dir.Path() + "/", "board");
  ASSERT_TRUE(WriteGedFil(dir.File("GED.FIL"), record));
  const TGedFil::Record expected = record.Encode();
  EXPECT_EQ(dir.Read("GED.FIL"), std::string(expected.begin(), expected.end()));
  // The directory does not exist, so the file cannot be created. The result false is the sole sign
  // of it, as no message may appear.
  EXPECT_FALSE(WriteGedFil(dir.File("missing/GED.FIL"), record));
  EXPECT_TRUE(ui.Messages.empty());
}

}  // namespace
}  // namespace kovran
