#include "gbr_fixture.h"

#include "support/ghostscript.h"

namespace kovran::test {

const std::vector<std::string>& EveryShapeBoard() {
  static const std::vector<std::string> board = {
      "G90", "D10", "X0Y0D02", "X1000Y0D01", "X1000Y500D01", "X1400Y900D01",
      // square: along an axis, slanted, no length
      "D11", "X0Y800D02", "X800Y800D01", "X1200Y1100D01", "X1500Y700D02", "X1500Y700D01",
      // rectangle and oval draw round-ended lines of their width
      "D12", "X1700Y0D02", "X2200Y300D01", "D13", "X1700Y500D02", "X2200Y500D01",
      // one flash of every shape, also the unknown code 9
      "D10", "X100Y1500D03", "D11", "X350Y1500D03", "D12", "X600Y1500D03", "D13", "X900Y1500D03", "D14",
      "X1200Y1500D03", "D15", "X1500Y1500D03", "D16", "X1800Y1500D03", "D17", "X2100Y1500D03", "D18",
      "X2400Y1500D03", "D20", "X2400Y1200D03",
      // multi-quadrant arcs: counter-clockwise and clockwise half circles
      "G75", "D10", "X0Y2000D02", "G03X400Y2000I200J0D01", "G02X800Y2000I200J0D01",
      // single-quadrant arcs: a clockwise and a counter-clockwise quarter
      "G74", "X1000Y2000D02", "G02X1200Y2200I200J0D01", "X1400Y2000D02", "G03X1600Y2200I0J200D01",
      // an arc of a square aperture: square-cut ends
      "G75", "D11", "X1900Y2000D02", "G03X2300Y2000I200J0D01",
      // incremental moves, draws and flashes
      "G91", "X300Y0D02", "D18", "X0Y-300D03", "X0Y-400D03", "D10", "X200Y0D02", "X0Y400D01", "X-100Y100D01",
      "G90",
      // on the fly: one D03, then every point flashes
      "D17", "X100Y300D03", "X300Y300", "X500Y300", "X700Y300", "D02", "M02"};
  return board;
}

std::unique_ptr<TGbrConverter> GbrTest::ConvertGbrFile(std::string_view name) {
  auto gbr = std::make_unique<TGbrConverter>(" Konvertiere Gerber-Daten ", dir_.File(name));
  gbr->Convert();
  return gbr;
}

std::unique_ptr<TGbrConverter> GbrTest::ConvertGbr(const std::vector<std::string>& statements,
                                                   std::string_view name) {
  WriteGerber(statements, name);
  return ConvertGbrFile(name);
}

std::string GbrTest::PageAgainstGerberFile() {
  auto ps =
      std::make_unique<TPsConverter>(" Konvertiere Gerber-Daten ", dir_.File("BOARD.GRB"), PsOutput::Page());
  ps->Convert();
  if (ps->Aborted()) return "the page was not written";
  if (ConvertGbrFile()->Aborted()) return "the Gerber file was not written";
  const GsResult page = RenderPostScript(dir_.File("BOARD.PS"), kCompareDpi);
  if (!page.Clean()) return "Ghostscript: " + page.Log;
  const GerbvResult gerber = RenderGerber(dir_.File("BOARD.GBR"), kCompareDpi);
  if (!gerber.Clean()) return "gerbv: " + gerber.Log;
  return Differences(page, gerber);
}

std::string GbrTest::Differences(const GsResult& page, const GerbvResult& gerber) {
  PictureCompareOptions options;
  options.NameA = "Ghostscript";
  options.NameB = "gerbv";
  const Bitmap pagePicture = page.Page.DarkPicture();
  const PictureComparison centred = ComparePictures(pagePicture, gerber.Picture, options);
  if (centred.Passed() || !centred.Problem.empty()) return centred.Passed() ? "" : centred.Report();
  // The two readers set an edge pixel dark at slightly different coverage, so their dark
  // boxes may differ by a pixel and the centring round the other way: a pixel's shift
  // either way is tried as well.
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      options.Offset = PixelOffset{centred.Shift.X + dx, centred.Shift.Y + dy};
      if (ComparePictures(pagePicture, gerber.Picture, options).Passed()) return "";
    }
  }
  return centred.Report();
}

std::string GbrTest::PageAgainstGerber(const std::vector<std::string>& statements) {
  WriteGerber(statements);
  return PageAgainstGerberFile();
}

}  // namespace kovran::test
