// The aperture record's 27 bytes, the name rule, and the table the driver fills.
#include "apertures/aperture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apertures/aperture_table.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran {
namespace {

// The name and the D-code number are set separately, so a test can make them disagree and show
// which of the two the code goes by.
TAperture Make(std::string_view name, double sizeX, double sizeY, ApertureShape shape, std::int16_t dCode) {
  TAperture rec;
  rec.Name = name;
  rec.SizeX = sizeX;
  rec.SizeY = sizeY;
  rec.Shape = shape;
  rec.DCode = dCode;
  return rec;
}

// Gives the names in table order, which lets a test check the sorting and the contents in one
// comparison.
std::vector<std::string> Names(const TApertureTable& table) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < table.Count(); ++i) names.push_back(table.Get(i).NameText());
  return names;
}

TEST(ApertureRecord, EncodesTheTwentySevenBytesOfAKnownRecord) {
  const TAperture rec = Make("D11", 1.27, 0.5, ApertureShape::Rectangle, 999);
  // The fields add up to 27 bytes: 11 for the name with its length, 6 for each size, 2 each for
  // shape and D-code. The low byte comes first, so 999 = 3 × 256 + 231 is stored as E7 03.
  const TAperture::Record expected = {0x03, 'D',  '1',  '1',  0,    0,    0, 0, 0, 0, 0,  // Name
                                      0x81, 0xF6, 0x28, 0x5C, 0x8F, 0x22,                 // SizeX 1.27
                                      0x80, 0x00, 0x00, 0x00, 0x00, 0x00,                 // SizeY 0.5
                                      0x03, 0x00,                                         // Shape
                                      0xE7, 0x03};                                        // DCode 999
  EXPECT_EQ(rec.Encode(), expected);

  const TAperture back = TAperture::Decode(expected);
  EXPECT_EQ(back.NameText(), "D11");
  // 1.27 has no finite binary form and comes back rounded to the six bytes, hence the tolerance.
  // 0.5 is a power of two and must come back exactly.
  EXPECT_NEAR(back.SizeX, 1.27, 1e-11);
  EXPECT_EQ(back.SizeY, 0.5);
  EXPECT_EQ(back.Shape, ApertureShape::Rectangle);
  EXPECT_EQ(back.DCode, 999);
}

// A record must survive decoding and encoding unchanged even where its bytes mean nothing to the
// program, or loading and saving a table would alter it.
TEST(ApertureRecord, KeepsTheBytesBehindTheNameAndAnyShapeCode) {
  TAperture::Record bytes{};
  bytes[0] = 2;
  bytes[1] = 'D';
  bytes[2] = '7';
  bytes[3] = 'X';  // behind the length: not significant, but kept
  bytes[10] = 0xAB;
  bytes[23] = 9;     // an unknown shape code
  bytes[25] = 0xFF;  // DCode -1
  bytes[26] = 0xFF;
  const TAperture rec = TAperture::Decode(bytes);
  EXPECT_EQ(rec.NameText(), "D7");
  // The unknown code stays in the record as it is; it is not replaced by the code of a known
  // shape.
  EXPECT_EQ(static_cast<int>(rec.Shape), 9);
  EXPECT_EQ(rec.DCode, -1);
  EXPECT_EQ(rec.Encode(), bytes);
}

TEST(ApertureRecord, NamesShapesAndUndefined) {
  EXPECT_EQ(ApertureName(10), "D10");
  EXPECT_EQ(ApertureName(123), "D123");
  // The full text would be D2147483647 with 11 characters, one more than the name field holds, so
  // the last digit is dropped.
  EXPECT_EQ(ApertureName(2147483647), "D214748364");  // cut to 10 characters

  // Undefined means both sizes zero and a round shape. Each of the three checks below changes just
  // one of these conditions, and that alone makes the aperture defined.
  EXPECT_TRUE(IsUndefined(Make("D10", 0, 0, ApertureShape::Round, 10)));
  EXPECT_FALSE(IsUndefined(Make("D10", 0, 0, ApertureShape::Square, 10)));
  EXPECT_FALSE(IsUndefined(Make("D10", 0, 0.1, ApertureShape::Round, 10)));
  EXPECT_FALSE(IsUndefined(Make("D10", 0.1, 0, ApertureShape::Round, 10)));

  // The two leading blanks belong to the text. The codes 9 and -1 have no shape of their own and
  // read as round.
  const std::vector<std::pair<int, std::string_view>> texts = {
      {0, "  Rund"},      {1, "  Achteck"}, {2, "  Quadrat"}, {3, "  RechtEck"}, {4, "  Passer"},
      {5, "  Isolation"}, {6, "  Thermal"}, {7, "  Oval"},    {9, "  Rund"},     {-1, "  Rund"}};
  for (const auto& [code, text] : texts)
    EXPECT_EQ(ShapeListText(static_cast<ApertureShape>(code)), text) << "shape " << code;
}

TEST(ApertureTable, OrdersByNameTextAndRefusesDuplicates) {
  TApertureTable table;
  // All records carry the D-code number 1, so neither the order nor the lookup below can come from
  // that field.
  for (int n : {2, 11, 100, 10, 19, 20})
    EXPECT_TRUE(table.Add(Make(ApertureName(n), 1, 0, ApertureShape::Round, 1)));
  EXPECT_FALSE(table.Add(Make("D10", 9, 0, ApertureShape::Square, 1)));
  // Names compare as text, character by character: D100 stands before D11, and D2 after D19.
  EXPECT_EQ(Names(table), (std::vector<std::string>{"D10", "D100", "D11", "D19", "D2", "D20"}));

  TAperture found;
  ASSERT_TRUE(table.FindDCode(10, found));
  EXPECT_EQ(found.SizeX, 1.0);  // the first record stayed
  EXPECT_FALSE(table.FindDCode(12, found));
}

TEST(ApertureTable, LooksUpByNameNeverByTheDCodeField) {
  TApertureTable table;
  // The number is 10 but the name has an extra zero. A lookup by D-code builds the name D10 and
  // compares it as text, so it finds nothing here.
  table.Add(Make("D010", 1, 0, ApertureShape::Round, 10));
  TAperture found;
  EXPECT_FALSE(table.FindDCode(10, found));
  EXPECT_TRUE(table.Find("D010", found));
}

TEST(ApertureTable, PutOverwritesInPlaceOrInserts) {
  TApertureTable table;
  bool aborted = false;
  PutAperture(table, Make("D10", 1, 0, ApertureShape::Round, 10), aborted);
  PutAperture(table, Make("D11", 1, 0, ApertureShape::Round, 11), aborted);
  PutAperture(table, Make("D12", 1, 0, ApertureShape::Round, 12), aborted);
  // D11 exists already, so its record is replaced at its place: the count stays 3 and the record
  // keeps index 1.
  PutAperture(table, Make("D11", 2, 3, ApertureShape::Oval, 11), aborted);
  EXPECT_FALSE(aborted);
  ASSERT_EQ(table.Count(), 3u);
  const TAperture second = table.Get(1);
  EXPECT_EQ(second.NameText(), "D11");
  EXPECT_EQ(second.SizeX, 2.0);
  EXPECT_EQ(second.Shape, ApertureShape::Oval);
}

TEST(ApertureTable, OutOfMemoryShowsTheBoxAndAborts) {
  test::ScriptedUI ui;
  TApertureTable table;
  table.Add(Make("D10", 1, 0, ApertureShape::Round, 10));
  // The one record held uses up the limit, so overwriting it still works while the next insertion
  // must fail.
  table.AllocationLimit = 1;
  bool aborted = false;
  PutAperture(table, Make("D10", 5, 0, ApertureShape::Round, 10), aborted);  // no new block needed
  EXPECT_FALSE(aborted);
  EXPECT_TRUE(ui.Messages.empty());
  PutAperture(table, Make("D11", 5, 0, ApertureShape::Round, 11), aborted);
  EXPECT_TRUE(aborted);
  // The failed insertion leaves the table as it was.
  EXPECT_EQ(table.Count(), 1u);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "Nicht genug Speicher !");
  EXPECT_EQ(ui.Messages[0].Kind, MessageKind::Error);
  EXPECT_EQ(ui.Messages[0].Buttons, unsigned{mbOK});

  TApertureTable used;
  used.AllocationLimit = 0;
  bool allDefined = true;
  // Cleared again because the failure above set it, and AddUsedAperture does nothing once it is
  // set.
  aborted = false;
  AddUsedAperture(20, used, table, allDefined, aborted);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(used.Count(), 0u);
  // The second message comes from the used table, which may not hold a single record; an undefined
  // D-code needs memory too.
  EXPECT_EQ(ui.Messages.size(), 2u);
  AddUsedAperture(21, used, table, allDefined, aborted);  // aborted: nothing more happens
  EXPECT_EQ(ui.Messages.size(), 2u);
}

TEST(ApertureTable, AddUsedApertureTakesTheFullRecordOrAnUndefinedOne) {
  TApertureTable full;
  // The number 444 does not match the name, which shows below that the record is copied from the
  // full table and not built anew from the D-code asked for.
  TAperture defined = Make("D12", 1.5, 0.7, ApertureShape::Oval, 444);  // DCode deliberately odd
  full.Add(defined);
  TApertureTable used;
  bool allDefined = true;
  bool aborted = false;

  // In Gerber files apertures start at D10, so smaller and negative numbers must add nothing.
  for (long n : {0L, 9L, -5L}) AddUsedAperture(n, used, full, allDefined, aborted);
  EXPECT_EQ(used.Count(), 0u);

  AddUsedAperture(12, used, full, allDefined, aborted);
  EXPECT_TRUE(allDefined);
  ASSERT_EQ(used.Count(), 1u);
  EXPECT_TRUE(std::equal(used.At(0).begin(), used.At(0).end(), full.At(0).begin()));  // all 27 bytes

  // D10 is missing from the full table: an undefined record is added under its name and the flag
  // drops. The second call finds it in the used table already and adds no duplicate.
  AddUsedAperture(10, used, full, allDefined, aborted);
  EXPECT_FALSE(allDefined);
  AddUsedAperture(10, used, full, allDefined, aborted);
  EXPECT_FALSE(aborted);
  ASSERT_EQ(used.Count(), 2u);
  // D10 was added after D12 but sorts before it, hence index 0.
  const TAperture undefined = used.Get(0);
  EXPECT_EQ(undefined.NameText(), "D10");
  EXPECT_EQ(undefined.DCode, 10);
  EXPECT_TRUE(IsUndefined(undefined));
  // Comparing the encoded form also covers the unused bytes behind the name, which must be zero.
  EXPECT_EQ(undefined.Encode(), Make("D10", 0, 0, ApertureShape::Round, 10).Encode());
}

TEST(ApertureTable, MergeBringsEditsIntoTheFullTable) {
  TApertureTable full;
  full.Add(Make("D10", 1, 0, ApertureShape::Round, 10));
  full.Add(Make("D20", 2, 0, ApertureShape::Round, 20));
  TApertureTable used;
  used.Add(Make("D20", 4, 1, ApertureShape::Rectangle, 20));
  used.Add(Make("D30", 3, 0, ApertureShape::Thermal, 30));
  bool aborted = false;
  // Each used record is put into the full table by name: D20 is overwritten, D30 is inserted, and
  // D10, which the used table lacks, stays.
  MergeApertures(used, full, aborted);
  EXPECT_FALSE(aborted);
  EXPECT_EQ(Names(full), (std::vector<std::string>{"D10", "D20", "D30"}));
  EXPECT_EQ(full.Get(1).SizeX, 4.0);
  EXPECT_EQ(full.Get(2).Shape, ApertureShape::Thermal);
}

TEST(ApertureTable, SavesAndLoadsDCodeTableFiles) {
  test::TempDir dir;
  TApertureTable table;
  table.Add(Make("D11", 0.8, 0, ApertureShape::Square, 11));
  table.Add(Make("D10", 1.27, 0, ApertureShape::Round, 10));
  ASSERT_TRUE(table.SaveToFile(dir.File("T.COD")));
  const std::string bytes = dir.Read("T.COD");
  // Two records of 27 bytes; the file has neither a header nor a trailer.
  ASSERT_EQ(bytes.size(), 54u);
  // The literal is split because a hexadecimal escape takes in every hex digit that follows it:
  // written in one piece, the D, 1 and 0 would become part of the escape.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x03"
                                            "D10"));  // key order on disk

  // A file holding a name twice (as a TOOL reader may write it) keeps the first.
  dir.Write("TWICE.COD", bytes + std::string(reinterpret_cast<const char*>(
                                                 Make("D10", 9, 0, ApertureShape::Oval, 10).Encode().data()),
                                             27));
  TApertureTable loaded;
  ASSERT_TRUE(loaded.LoadFromFile(dir.File("TWICE.COD")));
  // Three records were read but two remain. The values checked next are those of the first D10,
  // not the 9 and the oval of the repeated one.
  ASSERT_EQ(loaded.Count(), 2u);
  EXPECT_NEAR(loaded.Get(0).SizeX, 1.27, 1e-11);
  EXPECT_EQ(loaded.Get(0).Shape, ApertureShape::Round);
}

// Names are code page 437 on disk: one byte per umlaut, ordered by those bytes (ü 81,
// ä 84, Ä 8E: the other way round from UTF-8), and a D-code table file written and
// loaded again gives back each name and each record byte for byte.
TEST(ApertureTable, NamesWithUmlautsAreCodePageBytesOnDisk) {
  struct Row {
    const char* name;
    std::vector<int> stored;  // the leading bytes of the record; the rest of 0-10 are 0
  };
  const Row rows[] = {
      {"DÄ", {2, 'D', 0x8E}},
      {"Dä", {2, 'D', 0x84}},
      {"Größe", {5, 'G', 'r', 0x94, 0xE1, 'e'}},
      {"Düse1ÖÜßüö", {10, 'D', 0x81, 's', 'e', '1', 0x99, 0x9A, 0xE1, 0x81, 0x94}},  // 20 UTF-8 bytes
  };
  // Builds the 11 bytes expected at the start of a record: the length, then the characters, then
  // zeros. The length counts code page bytes, so Größe has 5 although it takes 7 bytes in UTF-8.
  const auto nameBytes = [](const Row& row) {
    std::string bytes(11, '\0');
    for (std::size_t i = 0; i < row.stored.size(); ++i) bytes[i] = static_cast<char>(row.stored[i]);
    return bytes;
  };
  test::TempDir dir;
  TApertureTable table;
  for (const Row& row : rows) {
    const TAperture rec = Make(row.name, 1.5, 0, ApertureShape::Round, 10);
    const TAperture::Record bytes = rec.Encode();
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 11), nameBytes(row)) << row.name;
    EXPECT_EQ(TAperture::Decode(bytes).NameText(), row.name);
    EXPECT_TRUE(table.Add(rec)) << row.name;
  }
  // The second byte decides among the names with D: 81 before 84 before 8E. Größe comes last
  // because G follows D.
  EXPECT_EQ(Names(table), (std::vector<std::string>{"Düse1ÖÜßüö", "Dä", "DÄ", "Größe"}));
  TAperture found;
  // The lookup takes the name in the encoding of the source text, not in that of the stored bytes.
  EXPECT_TRUE(table.Find("Größe", found));

  ASSERT_TRUE(table.SaveToFile(dir.File("U.COD")));
  const std::string saved = dir.Read("U.COD");
  ASSERT_EQ(saved.size(), 4u * 27);
  EXPECT_EQ(saved.substr(0, 11), nameBytes(rows[3]));  // key order on disk
  TApertureTable loaded;
  ASSERT_TRUE(loaded.LoadFromFile(dir.File("U.COD")));
  EXPECT_EQ(Names(loaded), Names(table));
  // Saving the loaded table must reproduce the file exactly, so no byte is lost or converted
  // differently on the way in or out.
  ASSERT_TRUE(loaded.SaveToFile(dir.File("AGAIN.COD")));
  EXPECT_EQ(dir.Read("AGAIN.COD"), saved);
}

}  // namespace
}  // namespace kovran
