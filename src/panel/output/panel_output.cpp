#include "panel/output/panel_output.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "files/text_file.h"
#include "panel/panel_model.h"
#include "panel/panel_sheet.h"
#include "platform/os/dos_files.h"
#include "platform/os/program_files.h"
#include "settings/settings.h"
#include "ui/progress_window.h"
#include "ui/user_interface.h"
#include "writers/ps_header.h"
#include "writers/ps_page.h"
#include "writers/ps_prolog.h"

namespace kovran {

namespace {

constexpr std::string_view kAborted = "Nutzen-Ausgabe abgebrochen !";
constexpr std::string_view kDone = "Nutzen-Ausgabe beendet.";
constexpr std::string_view kNoBoards = "Es ist kein Nutzen plaziert !";
constexpr std::string_view kOffTheFilm = "Nutzen %S ragt über den Film hinaus !";
constexpr std::uint16_t kLastNumber = 99;
// The A4 proof: the panel fits into 284 × 196 mm, 7 mm from the page's corner.
constexpr double kA4Width = 284.0;
constexpr double kA4Height = 196.0;
constexpr double kA4Border = 7.0;
// A board's top edge lies on a whole row: a little rounding is no overhang.
constexpr double kEdgeTolerance = 1e-6;

double RightEdge(const TPanelPiece& p) { return p.PosX + (p.Rotated ? p.Height : p.Width); }
double TopEdge(const TPanelPiece& p) { return p.PosY + (p.Rotated ? p.Width : p.Height); }

std::string NameAndExt(const std::string& path) {
  const SplitName split = FSplit(path);
  return split.Name + split.Ext;
}

/// The first `count` characters of a UTF-8 text (never half a character).
std::string FirstChars(std::string_view text, std::size_t count) {
  std::size_t chars = 0;
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
    if (chars == count) break;
    ++chars;
  }
  return std::string(text.substr(0, end));
}

std::vector<TPlacedBoard> PlacedBoards() {
  return PanelLayout != nullptr ? PanelLayout->Boards() : std::vector<TPlacedBoard>{};
}

/// Where the drawing's origin goes on the page, in mm: the drawing lies centred in the
/// board's cells; turned counter-clockwise its origin is at the right of its box,
/// mirrored at the far side.
void PieceOrigin(const TPlacedBoard& board, double scale, bool testA4, double& x, double& y) {
  const TPanelPiece& p = board.Piece;
  double dx = (p.Width - board.OrigWidth) / 2.0;
  double dy = (p.Height - board.OrigHeight) / 2.0;
  if (p.Rotated) {
    std::swap(dx, dy);
    dx = p.Height - dx;
  }
  if (p.Mirrored) {
    if (p.Rotated)
      dy += board.OrigWidth;
    else
      dx += board.OrigWidth;
  }
  x = (p.PosX + dx) * scale;
  y = (p.PosY + dy) * scale;
  if (testA4) {
    x += kA4Border;
    y += kA4Border;
  }
}

}  // namespace

std::uint16_t PanelOutputCount = 0;

TPanelOutput::TPanelOutput(bool testA4) : TestA4(testA4) {
  TakeSheetHeight();
  PanelHeight = SheetHeight;
  window_ = UI().OpenProgressWindow(10, 2, 60, 15, true, " Ausgabe der PostScript-Nutzen");
}

TPanelOutput::~TPanelOutput() {
  Output.reset();
  window_.reset();
}

void TPanelOutput::Put(const std::string& line) {
  Output->WriteLine(line);
  Aborted = Aborted || Output->Failed();
}

bool TPanelOutput::PanelPrintable() {
  const std::vector<TPlacedBoard> boards = PlacedBoards();
  if (boards.empty()) {
    ErrorBox(kNoBoards);
    return false;
  }
  for (const TPlacedBoard& board : boards) {
    // A board taller than the film sticks out at one edge: the film would cut it.
    if (TopEdge(board.Piece) > SheetHeight + kEdgeTolerance || board.Piece.PosY < -kEdgeTolerance) {
      ErrorBox(FormatMessage(kOffTheFilm, NameAndExt(board.Piece.FileName)));
      return false;
    }
  }
  return true;
}

void TPanelOutput::WritePanel() {
  if (Aborted) return;
  if (!PanelPrintable()) {
    Aborted = true;
    Window().WriteText(2, 2, 1, kAborted);
    return;
  }
  const std::uint16_t remembered = PanelOutputCount;
  if (PanelOutputCount < kLastNumber) ++PanelOutputCount;
  OpenOutput();
  Aborted = Aborted || Output == nullptr || Output->Failed();
  if (Aborted) {
    Window().WriteText(2, 2, 1, kAborted);
    PanelOutputCount = remembered;
    Output.reset();
    return;
  }
  Window().WriteText(2, 2, 1, "Ausgabe erfolgt auf: " + Output->Name());
  Format();
  WriteHeader();
  WriteBoards();
  WriteTrailer();
  // A write error may show only when the buffer is flushed. An aborted page is dropped
  // there, leaving whatever file had its name before; a printer port streams.
  if (Aborted) {
    Output->Close();
  } else {
    Output->Commit();
  }
  Aborted = Aborted || Output->Failed();
  if (Aborted) {
    Window().WriteText(2, 10, 1, kAborted);
    PanelOutputCount = remembered;
  } else {
    Window().WriteText(2, 10, 1, kDone);
  }
  Output.reset();
}

void TPanelOutput::OpenOutput() {
  char number[8];
  std::snprintf(number, sizeof number, "%02u", static_cast<unsigned>(PanelOutputCount));
  const std::string proposed = (TestA4 ? "TESTNUTZ.P" : "NUTZEN.P") + std::string(number);
  if (TestA4 && (Settings.PsTarget == 1 || Settings.PsTarget == 2)) {
    Output = std::make_unique<TTextFile>(Settings.PsTarget == 1 ? "LPT1" : "LPT2", kBulkBufKB, false, false);
    return;
  }
  // The status rows of the panel output start below the prompt's row.
  const std::string chosen = UI().AskOutputFile(Window(), proposed, ".PS", 2);
  if (chosen.empty()) return;
  Output = std::make_unique<TTextFile>(FExpand(chosen), kBulkBufKB, false, false, OutputWrite::OnCommit);
}

void TPanelOutput::Format() {
  double maxX = 0.0;
  double maxY = 0.0;
  for (const TPlacedBoard& board : PlacedBoards()) {
    maxX = std::max(maxX, RightEdge(board.Piece));
    maxY = std::max(maxY, TopEdge(board.Piece));
  }
  PanelWidth = maxX;
  if (SheetHeight > maxY) PanelHeight = maxY;
  if (TestA4) {
    // Every board has at least one cell: both edges are above 0.
    PanelScale = std::min(kA4Width / maxX, kA4Height / maxY);
    Window().WriteText(2, 4, 1, "Format DIN A4 quer passend");
  } else {
    Window().WriteText(2, 4, 1, "Format DIN A3 quer");
    Window().WriteText(21, 4, 1, "      *       mm");
    Window().WriteReal(21, 4, 2, maxX, 5, 0, true);
    Window().WriteReal(29, 4, 2, maxY, 5, 0, true);
  }
}

void TPanelOutput::WriteHeader() {
  if (Aborted) return;
  TPrologFile prolog(ShippedDataFile(kPrologFileName));
  if (prolog.Failed()) {
    Aborted = true;
    return;
  }
  Put("%!PS-Adobe-2.0");
  Put(PsTitleLine(Output->Name()));
  Put("%%Creator: GERBER-Fotoplot Nutzen-File");
  Put("%%BoundingBox: 0 0 " + IntStr(PanelWidth / kPointMm * PanelScale) + " " +
      IntStr(PanelHeight / kPointMm * PanelScale));
  for (const std::string& line : PsDriverCommentLines()) Put(line);
  Put("%%EndComments");
  if (!Aborted && !CopyProlog(prolog, *Output)) Aborted = true;
  // The page set-up goes out also after a failed copy, as far as the output takes it.
  Put("% Seitenformat");
  Put(PsCorrectionLine(Settings));
  Put(PsFilmLine(Settings));
  TPsPageSetup page;
  page.PaperFormat = TestA4 ? pfA4Landscape : pfFilmLandscape;
  page.PageWidth = PanelWidth;
  page.PageHeight = PanelHeight;
  Put(PsPageFormatLine(page));
}

void TPanelOutput::WriteBoards() {
  for (const TPlacedBoard& board : PlacedBoards()) {
    if (Aborted) return;
    const TPanelPiece& p = board.Piece;
    double x = 0.0;
    double y = 0.0;
    PieceOrigin(board, PanelScale, TestA4, x, y);
    // Read as lines of any length, as the prolog: a piece is copied unchanged.
    TPrologFile piece(p.FileName);
    if (piece.Failed()) {
      Aborted = true;
      return;
    }
    Window().WriteText(2, 6, 1, "Nutzen: " + FirstChars(NameAndExt(p.FileName), 15) + std::string(18, ' '));
    Window().Spin(25, 6, 1, 0);
    Put("/svobjekt save def");
    Put("% SeitenGrundEinstellung");
    Put("/faktor " + FixedText(PanelScale, 6, 2) + " def 0 setlinejoin 1 setlinecap /lsplus 0 def");
    Put(IntStr(x) + " " + IntStr(y) + " tra" + (p.Rotated ? " 90 rot" : "") + (p.Mirrored ? " spi" : ""));
    Put("/linien0 2.0 def");
    Put("0 sgr");
    Put("% SeitenBeschreibung");
    Put("gs");
    Put("    0.0127 faktor mul dup scale");
    std::string text;
    while (!piece.AtEnd() && !Aborted) {
      Window().Spin(25, 6, 1, 32);
      // A long line goes in pieces: the copy takes the same memory whatever the piece.
      bool lineEnded = false;
      while (!lineEnded && !piece.Failed()) {
        lineEnded = piece.ReadPiece(text);
        if (piece.Failed()) break;
        if (lineEnded)
          Output->WriteLine(text);
        else
          Output->WriteBytes(text);
      }
      Aborted = Output->Failed() || piece.Failed() || Window().ConfirmAbort(40);
    }
    Put("gr");
    Put("svobjekt restore");
  }
}

void TPanelOutput::WriteTrailer() {
  // The page's end without the drawing's "gr" and "svobjekt restore": every board
  // block has closed its own.
  const std::vector<std::string> trailer = PsTrailerLines();
  for (std::size_t i = 2; i < trailer.size(); ++i) Output->WriteLine(trailer[i]);
  Aborted = Aborted || Output->Failed();
}

void PanelOutputCommand(bool testA4) {
  TPanelOutput output(testA4);
  output.WritePanel();
  output.Window().WaitForOk();
}

}  // namespace kovran
