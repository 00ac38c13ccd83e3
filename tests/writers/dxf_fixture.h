// The fixture of the DXF writer's tests: a temporary program directory with the
// shipped layer map template and an aperture table, batch conversions of Gerber
// statements, and the output read back as lines.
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
#include "writers/dxf_converter.h"

namespace kovran::test {

/// The template as shipped in data/.
std::string ShippedTemplate();

/// Lines joined with CR LF after each, as a DXF writes them.
std::string DxfJoin(const std::vector<std::string>& lines);

class DxfTest : public ::testing::Test {
 public:
  /// Settings at their defaults, batch mode, the temporary directory as the program's
  /// directory with the shipped KOVRAN.DXP and a KOVRAN.COD holding: D10 round 1, D11
  /// square 2, D12 rectangle 2 × 1, D13 oval 3 × 1.5, D14 target 4, D15 ring 5, D16
  /// thermal 6, D17 octagon 7, D18 shape code 9 of 8, D19 undefined (all zero), D20
  /// round 0.5, D21 square 1.
  void SetUp() override;
  void TearDown() override;

  /// Writes the Gerber file (statements joined with "*" and CR LF) as BOARD.GRB.
  std::string WriteGerber(const std::vector<std::string>& statements, std::string_view name = "BOARD.GRB");
  void WriteTable(const std::vector<TAperture>& records);
  /// Replaces the program directory's KOVRAN.DXP by these lines (CR LF each).
  void WriteTemplate(const std::vector<std::string>& lines);

  /// A whole conversion of the statements; the output is Output().
  std::unique_ptr<TDxfConverter> Convert(const std::vector<std::string>& statements);
  /// The DXF the last conversion wrote ("" when there is none).
  std::string Output(std::string_view name = "BOARD.DXF") const;
  std::string OutputPath(std::string_view name = "BOARD.DXF") const { return dir_.File(name); }

  /// The lines of the ENTITIES section, without its head and the trailer.
  std::vector<std::string> EntityLines() const;

  /// The newest progress window showed exactly this text at (X, Y).
  ::testing::AssertionResult Shown(int x, int y, const std::string& text) const;

  TempDir dir_;
  ScriptedUI ui_;
};

/// A converter on an empty Gerber file whose output is open on `path`, so that single
/// primitives can be written and read back with ClosedOutput.
class DxfPrimitiveTest : public DxfTest {
 protected:
  void SetUp() override;
  /// Closes the output, makes it the file's content and gives its lines.
  std::vector<std::string> ClosedOutput();

  std::unique_ptr<TDxfConverter> dxf_;
};

/// The entities of DXF lines, one text each, with every value as written:
///   "POLYLINE UNTEN open W(1.0,1.0) V(-0.5,0.0) B(1.0) ..." (W: groups 40/41, V: a
///   VERTEX, B: group 42; a VERTEX or SEQEND on another layer shows it in brackets),
///   "INSERT RUND (5.08,5.08) S(1.6,1.6)" (S: groups 41/42; a layer other than "0" in
///   brackets), "BLOCK RUND" and "ENDBLK" around a block's entities.
/// Code lines must be right-aligned in 3 characters and the integers of groups 66, 70
/// and 62 in 6, or the entity shows "BAD(...)"; any other group shows as "G<code>=<value>".
std::vector<std::string> DxfEntities(const std::vector<std::string>& lines);

}  // namespace kovran::test
