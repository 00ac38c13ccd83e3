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
  const std::string difference = EdgesDifferBeyond(page.Page, gerber.Picture, 2);
  return difference.empty() ? "" : "the pictures differ: " + difference;
}

std::string GbrTest::PageAgainstGerber(const std::vector<std::string>& statements) {
  WriteGerber(statements);
  return PageAgainstGerberFile();
}

}  // namespace kovran::test
