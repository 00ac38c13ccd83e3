// The fixture of the engine's tests: a temporary program directory with an aperture
// table, scripted user answers, and whole conversions through the recording writer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apertures/aperture.h"
#include "recording_converter.h"
#include "support/conversion_input.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace kovran::test {

class EngineTest : public ::testing::Test {
 protected:
  /// Settings at their defaults but GerberResolution 1 (Gerber units are millimetres),
  /// the temporary directory as the program's directory, and KOVRAN.COD there with the
  /// standard table: D10 round 1, D11 square 2, D12 rectangle 2 × 1, D13 oval 3 × 1.5,
  /// D14 target 4, D15 ring 5, D16 thermal 6, D17 octagon 7, D18 shape code 12 of 8,
  /// D19 undefined (all zero).
  void SetUp() override;
  void TearDown() override;

  /// Writes `text` as the Gerber file `name` in the directory; returns its path.
  std::string WriteGerber(std::string_view text, std::string_view name = "BOARD.GRB");
  /// Replaces the table file `name` (in the directory) by these records.
  void WriteTable(const std::vector<TAperture>& records, std::string_view name = "KOVRAN.COD");
  /// The records of a table file, in file order.
  std::vector<TAperture> ReadTable(std::string_view name = "KOVRAN.COD");

  /// A recorder on the statements, built but not run.
  std::unique_ptr<RecordingConverter> Converter(const std::vector<std::string>& statements,
                                                RecordingConverter::Options options = {});
  /// A whole conversion (Convert) of the statements.
  std::unique_ptr<RecordingConverter> Convert(const std::vector<std::string>& statements,
                                              RecordingConverter::Options options = {});

  /// The drawing primitives (lines, arcs, flashes, regions, polarity) of a conversion,
  /// without the layer and square-aperture hooks.
  static std::vector<std::string> Primitives(const RecordingConverter& converter);

  TempDir dir_;
  ScriptedUI ui_;
};

/// Lines joined with " | ", for readable failure messages.
std::string Joined(const std::vector<std::string>& lines);

}  // namespace kovran::test
