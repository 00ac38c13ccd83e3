// The panel's data: the 115-byte piece record, the list of pieces and the reset that
// deletes their files.
#include "panel/panel_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/real48.h"
#include "panel/panel_piece.h"
#include "support/temp_dir.h"
#include "ui/record_collection.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

TEST(PanelPiece, RecordLayoutAndRoundTrip) {
  TPanelPiece piece;
  piece.FileName = "/boards/A.N1";
  // The two bytes differ, so a swapped byte order would show in the checks of bytes 80 and 81.
  piece.Number = 0x0102;
  piece.Width = 100.5;
  piece.Height = 80.25;
  piece.PosX = 10.0;
  piece.PosY = 20.0;
  piece.Margin = 7.5;
  piece.Rotated = true;
  piece.Inverse = false;
  piece.Mirrored = true;
  const TPanelPiece::Record bytes = piece.Encode();

  // The name field fills bytes 0 to 79: the length byte, then room for 79 characters.
  // "/boards/A.N1" has 12, which end at byte 12.
  EXPECT_EQ(bytes[0], 12);  // length byte of the name
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 13), "/boards/A.N1");
  EXPECT_EQ(bytes[80], 0x02);  // Number, little-endian
  EXPECT_EQ(bytes[81], 0x01);
  // Each real takes six bytes, so the five offsets run from 82 in steps of 6 and the last one ends
  // just before the flags at 112.
  const struct {
    std::size_t offset;
    double value;
  } reals[] = {{82, 100.5}, {88, 80.25}, {94, 10.0}, {100, 20.0}, {106, 7.5}};
  for (const auto& real : reals) {
    const Real48Bytes expected = EncodeReal48(real.value);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + static_cast<long>(real.offset)))
        << "offset " << real.offset;
  }
  EXPECT_EQ(bytes[112], 1);
  EXPECT_EQ(bytes[113], 0);
  EXPECT_EQ(bytes[114], 1);

  const TPanelPiece back = TPanelPiece::Decode(bytes);
  EXPECT_EQ(back.FileName, piece.FileName);
  EXPECT_EQ(back.Number, piece.Number);
  // Exact comparison works because values such as 100.5 and 80.25 are short binary fractions that
  // the six-byte format holds without rounding.
  EXPECT_EQ(back.Width, piece.Width);
  EXPECT_EQ(back.Height, piece.Height);
  EXPECT_EQ(back.PosX, piece.PosX);
  EXPECT_EQ(back.PosY, piece.PosY);
  EXPECT_EQ(back.Margin, piece.Margin);
  EXPECT_EQ(back.Rotated, piece.Rotated);
  EXPECT_EQ(back.Inverse, piece.Inverse);
  EXPECT_EQ(back.Mirrored, piece.Mirrored);

  // A flag byte other than 1 must also read as true; the zeroed rest of the record decodes along
  // with it.
  TPanelPiece::Record flags{};
  flags[112] = 7;
  EXPECT_TRUE(TPanelPiece::Decode(flags).Rotated);
}

// The panel's state is global, so it is reset on both sides of each test. TearDown runs before
// dir_ is destroyed, while the recorded paths still lie in an existing directory.
class PanelModel : public ::testing::Test {
 protected:
  void SetUp() override { ResetPanel(); }
  void TearDown() override { ResetPanel(); }

  // Only names a path in the test directory; a test that needs the file itself writes it
  // separately.
  TPanelPiece Piece(const std::string& name, std::uint16_t number) {
    TPanelPiece piece;
    piece.FileName = dir_.File(name);
    piece.Number = number;
    return piece;
  }

  TempDir dir_;
};

TEST_F(PanelModel, PiecesAreKeptInNameOrderWithDuplicates) {
  // The list does not exist until the first piece is recorded, so code that reads it must allow
  // for null.
  EXPECT_EQ(PanelPieces, nullptr);
  ASSERT_TRUE(RecordPanelPiece(Piece("B.N1", 1)));
  ASSERT_TRUE(RecordPanelPiece(Piece("A.N2", 2)));
  ASSERT_TRUE(RecordPanelPiece(Piece("B.N1", 3)));
  ASSERT_NE(PanelPieces, nullptr);
  ASSERT_EQ(PanelPieces->Count(), 3u);
  // Recorded as B, A, B, the pieces are listed as A, B, B: number 2 comes first, and the second
  // B.N1 is kept as an entry of its own.
  EXPECT_EQ(PanelPieceAt(0).Number, 2);
  EXPECT_EQ(PanelPieceAt(1).FileName, dir_.File("B.N1"));
  EXPECT_EQ(PanelPieceAt(2).FileName, dir_.File("B.N1"));
}

TEST_F(PanelModel, ARecordedPieceUsesUpItsNumberAlsoWithoutMemoryForTheRecord) {
  EXPECT_EQ(NextPieceNumber(), 1);
  ASSERT_TRUE(RecordPanelPiece(Piece("A.N1", 1)));
  EXPECT_EQ(PanelCount, 1);
  EXPECT_EQ(NextPieceNumber(), 2);
  // With one piece stored, this limit makes the next record fail. The list stays at one entry, yet
  // PanelCount goes from 1 to 2, so the next number is 3 and 2 is not handed out again.
  PanelPieces->AllocationLimit = 1;
  EXPECT_FALSE(RecordPanelPiece(Piece("B.N2", 2)));
  EXPECT_EQ(PanelPieces->Count(), 1u);
  EXPECT_EQ(PanelCount, 2);
  EXPECT_EQ(NextPieceNumber(), 3);
}

TEST_F(PanelModel, ResetDeletesEveryPieceFileAndStartsAgain) {
  // Reports its destruction through the caller's flag, since the object can no longer be asked
  // once ResetPanel has released it.
  struct Layout : TPanelLayout {
    explicit Layout(bool* destroyed) : destroyed_(destroyed) {}
    ~Layout() override { *destroyed_ = true; }
    std::vector<TPlacedBoard> Boards() const override { return {}; }
    bool* destroyed_;
  };
  bool layoutDestroyed = false;
  PanelLayout = std::make_unique<Layout>(&layoutDestroyed);
  dir_.Write("A.N1", "  0 0 200 AR\r\n");
  // Never recorded as a piece, so it must survive: the reset goes by the list, not by the
  // directory's contents.
  dir_.Write("KEEP.PS", "x");
  fs::create_directory(dir_.File("DIR.N3"));
  ASSERT_TRUE(RecordPanelPiece(Piece("A.N1", 1)));
  ASSERT_TRUE(RecordPanelPiece(Piece("GONE.N2", 2)));  // deleted by hand: no error
  ASSERT_TRUE(RecordPanelPiece(Piece("DIR.N3", 3)));   // a directory in its place stays
  PanelCount = 3;

  ResetPanel();
  EXPECT_TRUE(layoutDestroyed);
  EXPECT_EQ(PanelLayout, nullptr);
  EXPECT_EQ(PanelPieces, nullptr);
  EXPECT_EQ(PanelCount, 0);
  EXPECT_FALSE(fs::exists(dir_.File("A.N1")));
  EXPECT_TRUE(fs::exists(dir_.File("KEEP.PS")));
  EXPECT_TRUE(fs::is_directory(dir_.File("DIR.N3")));

  ResetPanel();  // nothing left to reset
  EXPECT_EQ(PanelCount, 0);
}

}  // namespace
}  // namespace kovran::test
