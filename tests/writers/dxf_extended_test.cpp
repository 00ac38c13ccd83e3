// The DXF writer's primitives of extended Gerber files, driven directly after a small
// file's own drawing: regions and composite blocks judged by ezdxf, clear polarity
// left out and said so.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dxf_fixture.h"
#include "extended_shapes.h"
#include "support/ezdxf_check.h"

namespace kovran::test {
namespace {

/// A DXF writer of an extended Gerber file that draws Extra at the end of the file's
/// own drawing pass.
class ExtendedDxfConverter : public TDxfConverter {
 public:
  using Draw = std::function<void(ExtendedDxfConverter&)>;

  ExtendedDxfConverter(const std::string& gerber, Draw extra)
      : TDxfConverter(" Konvertiere Gerber-Daten ", gerber), extra_(std::move(extra)) {
    extendedGerber_ = true;
  }

  void EndPass() override {
    if (!Aborted()) extra_(*this);
    TDxfConverter::EndPass();
  }

  /// Board millimetres to drawing coordinates.
  double X(double mm) const { return mm + Scale().OffsetX; }
  double Y(double mm) const { return mm + Scale().OffsetY; }
  Outline OnBoard(const Outline& mm) const { return Placed(mm, 1.0, X(0.0), Y(0.0)); }

 private:
  Draw extra_;
};

// The board: a track of 1 mm along its X axis, from 0 to 50.8 mm.
const std::vector<std::string> kTrack = {"D10", "X0Y0D02", "X2000Y0D01"};

class DxfExtended : public DxfTest {
 protected:
  std::unique_ptr<ExtendedDxfConverter> Convert(ExtendedDxfConverter::Draw extra) {
    dir_.Write("BOARD.GRB", ExtendedGerberText(0.0254, {{10, 1.0}}, kTrack));
    auto dxf = std::make_unique<ExtendedDxfConverter>(dir_.File("BOARD.GRB"), std::move(extra));
    dxf->Convert();
    return dxf;
  }
};

const CompositeShape kRingWithDot = Composite(50, {{true, CircleOutline(0.0, 0.0, 5.0)},
                                                   {false, CircleOutline(0.0, 0.0, 2.0)},
                                                   {true, CircleOutline(0.0, 1.4, 0.5)}});
const CompositeShape kSquareWithHole =
    Composite(51, {{true, RectangleOutline(-2.0, -2.0, 2.0, 2.0)}, {false, CircleOutline(0.0, 0.0, 1.0)}});

TEST_F(DxfExtended, RegionsAreFilledOutlinesAndCompositesBlocksInsertedByDCode) {
  std::vector<std::pair<double, double>> flashes;
  const auto dxf = Convert([&](ExtendedDxfConverter& d) {
    d.SelectLayer(false);
    d.FillRegion(d.OnBoard(Placed(SquareWithHole(5.0, 2.0), 1.0, 25.4, 15.0)));
    d.SelectLayer(true);
    for (const auto& [shape, x, y] :
         {std::tuple{&kRingWithDot, 25.4, 0.0}, std::tuple{&kRingWithDot, 40.0, 0.0},
          std::tuple{&kSquareWithHole, 10.0, 10.0}}) {
      d.FlashComposite(d.X(x), d.Y(y), *shape);
      flashes.emplace_back(d.X(x), d.Y(y));
    }
  });
  ASSERT_FALSE(dxf->Aborted());
  const DxfReport report = CheckDxf(OutputPath());
  ASSERT_TRUE(AuditClean(report)) << report.Json;
  EXPECT_EQ(report.Version, "AC1009");

  // The block of each D-code: its fill, and the outline of the dot, the only part no
  // later part cuts.
  ASSERT_TRUE(report.Blocks.contains("D50")) << report.Json;
  ASSERT_TRUE(report.Blocks.contains("D51")) << report.Json;
  EXPECT_EQ(report.Blocks.at("D50").at("POLYLINE"), 1);
  EXPECT_FALSE(report.Blocks.at("D51").contains("POLYLINE"));
  EXPECT_GT(report.Blocks.at("D51").at("SOLID"), 0);
  const double ringWithDot = std::numbers::pi * (25.0 - 4.0 + 0.25);
  EXPECT_NEAR(report.SolidArea.at("D50"), ringWithDot, 0.002 * ringWithDot);
  const double squareWithHole = 16.0 - std::numbers::pi;
  EXPECT_NEAR(report.SolidArea.at("D51"), squareWithHole, 0.002 * squareWithHole);

  // The region: one closed outline beside the track, and its fill.
  EXPECT_EQ(report.Entities.at("POLYLINE"), 2);
  EXPECT_EQ(report.Entities.at("INSERT"), 3);
  const double region = 100.0 - std::numbers::pi * 4.0;
  EXPECT_NEAR(report.SolidArea.at("*MODEL"), region, 0.002 * region);
  bool closedOutline = false;
  for (const DxfPolylineSeen& p : report.Polylines)
    closedOutline = closedOutline || (p.Closed && p.Layer == "UNTEN");
  EXPECT_TRUE(closedOutline) << report.Json;

  const std::vector<std::string> names = {"D50", "D50", "D51"};
  ASSERT_EQ(report.Inserts.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(report.Inserts[i].Name, names[i]);
    EXPECT_NEAR(report.Inserts[i].X, flashes[i].first, 1e-6);
    EXPECT_NEAR(report.Inserts[i].Y, flashes[i].second, 1e-6);
    EXPECT_EQ(report.Inserts[i].XScale, 1.0);
  }
  EXPECT_FALSE(Shown(2, 9, "Weggelassen: klare Polarität"));
}

TEST_F(DxfExtended, ClearPolarityIsLeftOutAndSaidOnce) {
  const auto dxf = Convert([](ExtendedDxfConverter& d) {
    d.FillRegion(d.OnBoard(RectangleOutline(5.0, 5.0, 20.0, 20.0)));
    d.SetPolarity(true);
    d.FillRegion(d.OnBoard(RectangleOutline(8.0, 8.0, 12.0, 12.0)));
    d.FlashRound(d.X(16.0), d.Y(16.0), 2.0);
    d.FlashComposite(d.X(30.0), d.Y(10.0), kSquareWithHole);
    d.AddTrackNode({d.X(0.0), d.Y(30.0), 0.5, false});
    d.AddTrackNode({d.X(10.0), d.Y(30.0), 0.5, false});
    d.SetPolarity(false);  // ends the track drawn clear
    d.FlashRound(d.X(10.0), d.Y(10.0), 1.0);
  });
  ASSERT_FALSE(dxf->Aborted());
  const DxfReport report = CheckDxf(OutputPath());
  ASSERT_TRUE(AuditClean(report)) << report.Json;
  // The file's track, the dark region's outline and the dark flash.
  EXPECT_EQ(report.Entities.at("POLYLINE"), 3) << report.Json;
  EXPECT_FALSE(report.Entities.contains("INSERT"));
  EXPECT_FALSE(report.Blocks.contains("D51"));
  EXPECT_NEAR(report.SolidArea.at("*MODEL"), 225.0, 1e-6);
  EXPECT_TRUE(Shown(2, 9, "Weggelassen: klare Polarität"));
  int rows = 0;
  for (const ScriptedUI::WrittenText& t : ui_.Windows.back()->Texts)
    rows += t.Text == "Weggelassen: klare Polarität";
  EXPECT_EQ(rows, 1);
}

TEST_F(DxfExtended, EntitiesWaitingForALaterBlockMayOutgrowTheMemoryBound) {
  // 1000 regions (about 450 KB of entities) before the first composite flash: its block
  // still goes before them all.
  const auto dxf = Convert([](ExtendedDxfConverter& d) {
    for (int i = 0; i < 1000; ++i) {
      const double x = (i % 40) * 1.5;
      const double y = 5.0 + (i / 40) * 1.5;
      d.FillRegion(d.OnBoard(RectangleOutline(x, y, x + 1.0, y + 1.0)));
    }
    d.FlashComposite(d.X(30.0), d.Y(-5.0), kSquareWithHole);
  });
  ASSERT_FALSE(dxf->Aborted());
  const DxfReport report = CheckDxf(OutputPath());
  ASSERT_TRUE(AuditClean(report)) << report.Error;
  EXPECT_EQ(report.Entities.at("POLYLINE"), 1001);
  EXPECT_EQ(report.Entities.at("INSERT"), 1);
  EXPECT_NEAR(report.SolidArea.at("*MODEL"), 1000.0, 1e-6);
  EXPECT_TRUE(report.Blocks.contains("D51"));
}

}  // namespace
}  // namespace kovran::test
