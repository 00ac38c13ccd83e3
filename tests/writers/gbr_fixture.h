// The fixture of the extended Gerber writer's tests: the PostScript writer's directory,
// table and conversions, the same board converted to extended Gerber beside them, and
// both rendered: the page by Ghostscript, the Gerber file by gerbv.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ps_fixture.h"
#include "support/gerbv.h"
#include "support/ghostscript.h"
#include "support/picture_compare.h"
#include "writers/gbr_converter.h"

namespace kovran::test {

/// Every shape of the table flashed, tracks of round, square (along the axes, slanted,
/// of no length) and rectangular apertures, arcs in both quadrant modes and both
/// directions (also of a square aperture), incremental moves and flashes, and a row
/// flashed on the fly.
const std::vector<std::string>& EveryShapeBoard();

/// The resolution at which the page and the Gerber file are compared.
inline constexpr int kCompareDpi = 1200;

class GbrTest : public PsTest {
 protected:
  /// A whole conversion of the statements, written as `name`, to extended Gerber.
  std::unique_ptr<TGbrConverter> ConvertGbr(const std::vector<std::string>& statements,
                                            std::string_view name = "BOARD.GRB");
  /// The conversion of the file `name` as it lies in the directory.
  std::unique_ptr<TGbrConverter> ConvertGbrFile(std::string_view name = "BOARD.GRB");

  /// The page and the Gerber file of the statements with the current settings, rendered
  /// at kCompareDpi; "" when they agree within two pixels on every edge and both
  /// readers were content, else what went wrong.
  std::string PageAgainstGerber(const std::vector<std::string>& statements);
  /// The same for the board lying in the directory as BOARD.GRB.
  std::string PageAgainstGerberFile();
  /// The page's picture against gerbv's, by their edges within two pixels: "" when they
  /// agree, else the comparison's report.
  static std::string Differences(const GsResult& page, const GerbvResult& gerber);
  /// The lines of BOARD.GBR.
  std::vector<std::string> GbrLines() const { return OutputLines("BOARD.GBR"); }
};

}  // namespace kovran::test
