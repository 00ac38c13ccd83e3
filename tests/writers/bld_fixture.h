// The fixture of the BLD converter tests: a temporary program directory with an
// aperture table, scripted answers, a fixed date, and conversions through a writer that
// also notes every primitive it was handed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apertures/aperture.h"
#include "support/bld_reader.h"
#include "support/conversion_input.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "writers/bld_converter.h"
#include "writers/bld_header.h"

namespace kovran::test {

/// One primitive as the drawing pass handed it to the writer (mm and radians), with the
/// writer's layer and square-aperture flag at that moment.
struct PrimitiveCall {
  std::string Name;
  std::vector<double> Args;
  int Layer = 0;
  bool Square = false;
};

/// A BLD writer that notes the primitives that write records (FlashTarget and
/// FlashCross show as the ring and lines they are made of) and then writes them.
class NotingBldConverter : public TBldConverter {
 public:
  using TBldConverter::TBldConverter;

  void DrawLine(double x1, double y1, double x2, double y2, double width) override;
  void FlashSquare(double x, double y, double size) override;
  void FlashRound(double x, double y, double size) override;
  void FlashOctagon(double x, double y, double size) override;
  void FlashRing(double x, double y, double size) override;
  void FlashThermal(double x, double y, double size) override;
  void FlashRectangle(double x, double y, double sizeX, double sizeY) override;
  void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
               double width) override;
  void FlashOval(double x, double y, double sizeX, double sizeY) override;

  std::vector<PrimitiveCall> Calls;

 private:
  void Note(std::string name, std::vector<double> args);
};

class BldTest : public ::testing::Test {
 protected:
  /// Settings at their defaults but GerberResolution 0.01 (X100 is 1 mm), batch mode,
  /// the temporary directory as the program's directory with KOVRAN.COD: D10 round
  /// 0.254, D11 square 1, D12 rectangle 2 × 1, D13 oval 2 × 1, D14 target 4, D15 ring
  /// 2, D16 thermal 2, D17 octagon 1.5, D18 round 1.6.
  void SetUp() override;
  void TearDown() override;

  /// Writes the statements (each ended by "*" and CR LF) as BOARD.GRB; its path.
  std::string WriteGerber(const std::vector<std::string>& statements, std::string_view name = "BOARD.GRB");
  /// A whole conversion of the statements; the BLD file is BOARD.BLD beside them.
  std::unique_ptr<NotingBldConverter> Convert(const std::vector<std::string>& statements);
  test::BldFile Output(std::string_view name = "BOARD.BLD") const { return ReadBldFile(dir_.File(name)); }

  TempDir dir_;
  ScriptedUI ui_;
  ScopedBldDate date_{BldDate{2024, 3, 15, 9, 7}};
};

}  // namespace kovran::test
