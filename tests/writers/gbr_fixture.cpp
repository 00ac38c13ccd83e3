#include "gbr_fixture.h"

#include "support/ghostscript.h"

namespace kovran::test {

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
