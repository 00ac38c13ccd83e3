// The prolog file KOVRAN.PSP and its copy into the head of a PostScript page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "files/text_file.h"

namespace kovran {

inline constexpr std::string_view kPrologFileName = "KOVRAN.PSP";

/// The prolog read as lines of any length: a line ends at CR LF, at a lone CR or at a
/// lone LF (a prolog edited on any system reads the same), the last line may lack its
/// line end, and the data end at the end of the file or at the first Ctrl-Z. Opening
/// and read errors are reported as by every text file ("Datei %S nicht gefunden !",
/// "Lesefehler in Datei %S  !").
class TPrologFile : public TTextFile {
 public:
  /// Opens `name` for reading with a 10 KB buffer.
  explicit TPrologFile(std::string_view name);
  /// The next line whole, without its line end; empty once Failed or AtEnd.
  std::string ReadLine() override;
  /// The next piece of the current line, at most kPieceBytes, into Piece: true when the
  /// line ends with it (its line end is taken, or the data end), false when more of the
  /// line follows. Empty and true once Failed or AtEnd.
  bool ReadPiece(std::string& piece);

  static constexpr std::size_t kPieceBytes = 4096;

 private:
  int Take();  // the next byte, the one looked at in advance first; -1 at the end
  int pending_ = -1;
};

/// Copies the prolog (ShippedDataFile(kPrologFileName)) line by line into `output`, while
/// neither file has failed; a long line goes in pieces, so the copy takes the same
/// memory whatever the prolog's size and line length. False when the prolog could not
/// be opened (its box has been shown) or a line could not be read or written; `output`
/// then holds the lines copied so far.
bool CopyProlog(TTextFile& output);

/// The same from a prolog already opened (its opening failure shown).
bool CopyProlog(TPrologFile& prolog, TTextFile& output);

}  // namespace kovran
