// TPanelOutput: the placed boards printed as one PostScript page, on the film or scaled
// onto A4 as a proof.
#pragma once

#include <cstdint>
#include <memory>

namespace kovran {

class ProgressWindow;
class TTextFile;

/// Number of the last panel output started, 0 to 99; film output and A4 proof share it
/// and it names the proposed file (NUTZEN.P01, TESTNUTZ.P02 ...). An output that is
/// cancelled or fails gives its number back.
extern std::uint16_t PanelOutputCount;

class TPanelOutput {
 public:
  /// The progress window " Ausgabe der PostScript-Nutzen" with its abort button;
  /// SheetHeight and PanelHeight from FilmWidth.
  explicit TPanelOutput(bool testA4);
  ~TPanelOutput();
  TPanelOutput(const TPanelOutput&) = delete;
  TPanelOutput& operator=(const TPanelOutput&) = delete;

  /// The whole output of PanelLayout's boards: the name asked inside the window (for
  /// the A4 proof with PsTarget 1 or 2 the printer port instead), the header with the
  /// prolog, one block per board copying its piece file, the trailer. The window's rows
  /// tell the format, the board being copied and "Nutzen-Ausgabe beendet." or
  /// "Nutzen-Ausgabe abgebrochen !". A panel without boards, or with a board reaching
  /// beyond the film's edges, gets an error box and no page.
  void WritePanel();

  ProgressWindow& Window() const { return *window_; }

  std::unique_ptr<TTextFile> Output;  // from the choice of the output until the end of WritePanel
  double PanelWidth = 0.0;            // mm: the right edge of the rightmost board
  double PanelHeight = 0.0;           // mm: the highest top edge when below the film width, else it
  bool Aborted = false;               // an error or the user's confirmed abort
  double PanelScale = 1.0;            // of the whole panel on the page ("faktor")
  const bool TestA4;

 private:
  /// False (with its error box) when there is nothing the film can take whole.
  bool PanelPrintable();
  void OpenOutput();
  void Format();
  void WriteHeader();
  void WriteBoards();
  void WriteTrailer();
  void Put(const std::string& line);

  std::unique_ptr<ProgressWindow> window_;
};

/// The commands "~A~usgabe" (film) and "~T~est auf A4": WritePanel, then the window
/// waits for the user's OK.
void PanelOutputCommand(bool testA4);

}  // namespace kovran
