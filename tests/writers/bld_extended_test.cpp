// The BLD writer's primitives of extended Gerber files, driven directly after a small
// file's own drawing and read back from the records: what the record kinds hold, and
// one row saying what was left out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bld_fixture.h"
#include "extended_shapes.h"
#include "support/bld_reader.h"

namespace kovran::test {
namespace {

/// A BLD writer of an extended Gerber file that draws Extra at the end of the file's
/// own drawing pass.
class ExtendedBldConverter : public TBldConverter {
 public:
  using Draw = std::function<void(ExtendedBldConverter&)>;

  ExtendedBldConverter(const std::string& gerber, Draw extra)
      : TBldConverter(" Konvertiere Gerber-Daten ", gerber), extra_(std::move(extra)) {
    extendedGerber_ = true;
  }

  void EndPass() override {
    if (!Aborted()) extra_(*this);
    TBldConverter::EndPass();
  }

  double X(double mm) const { return mm + Scale().OffsetX; }
  double Y(double mm) const { return mm + Scale().OffsetY; }
  /// Board millimetres in editor units, as the records hold them.
  int UX(double mm) const { return static_cast<int>(std::lround(X(mm) / EditorUnit())); }
  int UY(double mm) const { return static_cast<int>(std::lround(Y(mm) / EditorUnit())); }
  int U(double mm) const { return static_cast<int>(std::lround(mm / EditorUnit())); }

 private:
  Draw extra_;
};

// The board: one track of D10 (0.254 mm) from (0, 0) to (50, 0) mm; it is the first
// element record.
const std::vector<std::string> kTrack = {"D10", "X0Y0D02", "X5000Y0D01"};
const std::string kLeftOutRow = "Weggelassen: Füllungen, klare Polarität, Aussparungen";

class BldExtended : public BldTest {
 protected:
  std::unique_ptr<ExtendedBldConverter> Convert(ExtendedBldConverter::Draw extra) {
    dir_.Write("BOARD.GRB", ExtendedGerberText(0.01, {{10, 0.254}}, kTrack));
    auto bld = std::make_unique<ExtendedBldConverter>(dir_.File("BOARD.GRB"), std::move(extra));
    bld->Convert();
    return bld;
  }

  /// Texts the newest progress window showed on row 9.
  std::vector<std::string> Row9() const {
    std::vector<std::string> texts;
    for (const ScriptedUI::WrittenText& t : ui_.Windows.back()->Texts)
      if (t.Y == 9) texts.push_back(t.Text);
    return texts;
  }
};

TEST_F(BldExtended, EachPartBecomesWhatTheRecordKindsHoldAndTheRestIsSaidOnce) {
  const CompositeShape ringWithDot = Composite(50, {{true, CircleOutline(0.0, 0.0, 5.0)},
                                                    {false, CircleOutline(0.0, 0.0, 2.0)},
                                                    {true, CircleOutline(0.0, 1.4, 0.5)}});
  const CompositeShape cutSquare =
      Composite(51, {{true, RectangleOutline(-2.0, -1.0, 2.0, 1.0)}, {false, CircleOutline(0.0, 0.0, 0.5)}});
  Outline triangle{0.0, 0.0, {{3.0, 0.0}, {0.0, 3.0}, {0.0, 0.0}}};
  const CompositeShape triangleShape = Composite(52, {{true, triangle}});
  const auto bld = Convert([&](ExtendedBldConverter& b) {
    b.FillRegion(Placed(SquareWithHole(5.0, 2.0), 1.0, b.X(25.0), b.Y(15.0)));
    b.SelectLayer(true);
    b.FlashComposite(b.X(25.0), b.Y(0.0), ringWithDot);
    b.FlashComposite(b.X(10.0), b.Y(10.0), cutSquare);
    b.FlashComposite(b.X(40.0), b.Y(10.0), triangleShape);
    b.SetPolarity(true);
    b.FlashRound(b.X(5.0), b.Y(5.0), 1.0);
    b.FillRegion(Placed(RectangleOutline(0.0, 0.0, 1.0, 1.0), 1.0, b.X(1.0), b.Y(1.0)));
    b.SetPolarity(false);
  });
  ASSERT_FALSE(bld->Aborted());
  const BldFile file = Output();
  ASSERT_EQ(file.Problem, "");
  const std::vector<BldItem>& items = file.Items;
  // The track, 8 pieces of the region's outline, 2 round pads, the rectangle, 3 sides.
  ASSERT_EQ(items.size(), 1u + 8u + 2u + 1u + 3u) << DumpItems(file);

  // The region: its sides as lines of no width, its hole as a full-circle arc.
  for (std::size_t i = 1; i <= 8; ++i) {
    SCOPED_TRACE(Describe(items[i]));
    if (i == 4) {
      EXPECT_EQ(items[i].Kind, "arc");
      EXPECT_EQ(items[i].X, bld->UX(25.0));
      EXPECT_EQ(items[i].Y, bld->UY(15.0));
      EXPECT_EQ(items[i].RadiusX, bld->U(2.0));
      EXPECT_EQ(items[i].End - items[i].Start, 360);
    } else {
      EXPECT_EQ(items[i].Kind, "line");
    }
    EXPECT_EQ(items[i].Width, 0);
  }
  EXPECT_EQ(items[1].X, bld->UX(20.0));  // from the lower-left corner
  EXPECT_EQ(items[1].Y, bld->UY(10.0));
  EXPECT_EQ(items[1].EndX, bld->UX(30.0));

  // The ring with its hole is one round pad, the dot inside the hole another.
  EXPECT_EQ(items[9].Kind, "round");
  EXPECT_EQ(items[9].X, bld->UX(25.0));
  EXPECT_EQ(items[9].Y, bld->UY(0.0));
  EXPECT_EQ(items[9].Size, bld->U(10.0));
  EXPECT_EQ(items[9].Hole, bld->U(4.0));
  EXPECT_EQ(items[10].Kind, "round");
  EXPECT_EQ(items[10].Y, bld->UY(1.4));
  EXPECT_EQ(items[10].Size, bld->U(1.0));
  EXPECT_EQ(items[10].Hole, 0);
  // The square whole: the editor has no cut-out.
  EXPECT_EQ(items[11].Kind, "rect");
  EXPECT_EQ(items[11].X, bld->UX(8.0));
  EXPECT_EQ(items[11].Y, bld->UY(9.0));
  EXPECT_EQ(items[11].Width, bld->U(4.0));
  EXPECT_EQ(items[11].Height, bld->U(2.0));
  EXPECT_EQ(items[11].LineFlag, 0);
  for (std::size_t i = 12; i < 15; ++i) EXPECT_EQ(items[i].Kind, "line") << Describe(items[i]);
  EXPECT_EQ(items[12].X, bld->UX(40.0));

  EXPECT_EQ(Row9(), std::vector<std::string>{kLeftOutRow});
}

TEST_F(BldExtended, NothingIsSaidWhenNothingIsLeftOut) {
  const CompositeShape holedPad =
      Composite(60, {{true, CircleOutline(0.0, 0.0, 1.0)}, {false, CircleOutline(0.0, 0.0, 0.4)}});
  const auto bld = Convert([&](ExtendedBldConverter& b) {
    b.SetPolarity(false);
    b.FlashComposite(b.X(10.0), b.Y(0.0), holedPad);
  });
  ASSERT_FALSE(bld->Aborted());
  const BldFile file = Output();
  ASSERT_EQ(file.Items.size(), 2u) << DumpItems(file);
  EXPECT_EQ(file.Items[1].Hole, bld->U(0.8));
  EXPECT_TRUE(Row9().empty());

  // Only the clear part missing: said so, and nothing else.
  ASSERT_FALSE(Convert([&](ExtendedBldConverter& b) {
                 b.SetPolarity(true);
                 b.FlashComposite(b.X(10.0), b.Y(0.0), holedPad);
               })->Aborted());
  EXPECT_EQ(Output().Items.size(), 1u);
  EXPECT_EQ(Row9(), std::vector<std::string>{"Weggelassen: klare Polarität"});
}

}  // namespace
}  // namespace kovran::test
