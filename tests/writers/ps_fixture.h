// The fixture of the PostScript writer's tests: a temporary program directory with the
// shipped prolog and an aperture table, conversions of Gerber statements, the output
// read back as lines, and scripted answers (also to the output prompt).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apertures/aperture.h"
#include "support/conversion_input.h"
#include "support/file_text.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "writers/ps_converter.h"

namespace kovran::test {

/// The prolog as shipped in data/.
std::string ShippedProlog();

class PsTest : public ::testing::Test {
 protected:
  /// Settings at their defaults, batch mode, the temporary directory as the program's
  /// directory with the shipped KOVRAN.PSP and a KOVRAN.COD holding (sizes in mm, and
  /// in drawing units at PsScale 1): D10 round 1.27 (100), D11 square 1.27 (100), D12
  /// rectangle 2.54 × 1.27 (200 × 100), D13 oval 2.54 × 1.27, D14 target 4 (315), D15
  /// ring 4, D16 thermal 4, D17 octagon 1.27, D18 round 2.54 (200), D19 undefined (all
  /// zero), D20 shape code 9 of 1.27. One Gerber unit (0.0254 mm) is 2 drawing units.
  void SetUp() override;
  void TearDown() override;

  /// Writes the statements, each followed by "*" and CR LF, as `name`; its path.
  std::string WriteGerber(const std::vector<std::string>& statements, std::string_view name = "BOARD.GRB");
  /// A whole conversion of the statements written as `name`.
  std::unique_ptr<TPsConverter> Convert(const std::vector<std::string>& statements, bool panelMode = false,
                                        std::string_view name = "BOARD.GRB");

  /// The lines of an output file of the directory; empty when there is none.
  std::vector<std::string> OutputLines(std::string_view name = "BOARD.PS") const;
  /// The primitive lines of a page: after the drawing's start lines ("  0 sgr", "  /grmit
  /// 1 def"; inverse: up to "  1 sgr") up to "gr".
  std::vector<std::string> DrawingLines(std::string_view name = "BOARD.PS") const;
  /// The first line of the output that begins with `prefix`; "" when none does.
  std::string LineStarting(std::string_view prefix, std::string_view name = "BOARD.PS") const;

  TempDir dir_;
  ScriptedUI ui_;
};

}  // namespace kovran::test
