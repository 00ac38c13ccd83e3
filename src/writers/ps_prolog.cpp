#include "writers/ps_prolog.h"

#include "platform/os/dos_files.h"
#include "platform/os/program_files.h"

namespace kovran {

namespace {

constexpr unsigned kPrologBufKB = 10;
constexpr int kCR = 13;
constexpr int kLF = 10;

}  // namespace

// The first byte is looked at at once, so that an empty prolog is at its end before
// its first line, as a text file is.
TPrologFile::TPrologFile(std::string_view name) : TTextFile(name, kPrologBufKB, true, false) {
  if (Failed()) return;
  pending_ = Take();
  if (pending_ < 0) SetAtEnd(true);
}

int TPrologFile::Take() {
  if (pending_ < 0) return ReadChar();
  const int ch = pending_;
  pending_ = -1;
  return ch;
}

std::string TPrologFile::ReadLine() {
  std::string line;
  std::string piece;
  while (!ReadPiece(piece)) line += piece;
  if (Failed()) return {};
  return line + piece;
}

bool TPrologFile::ReadPiece(std::string& piece) {
  piece.clear();
  if (!ReadyToRead()) return true;
  bool ended = false;
  while (!ended && piece.size() < kPieceBytes) {
    const int ch = Take();
    if (ch < 0 || ch == kLF) {
      ended = true;
    } else if (ch == kCR) {
      const int next = Take();
      if (next >= 0 && next != kLF) pending_ = next;  // a lone CR
      ended = true;
    } else {
      piece.push_back(static_cast<char>(ch));
    }
  }
  // AtEnd as soon as no data follow, so the copy ends without an empty line.
  if (pending_ < 0 && !Failed()) pending_ = Take();
  if (Failed()) {
    SetAtEnd(true);
    piece.clear();
    return true;
  }
  if (pending_ < 0) SetAtEnd(true);
  return ended || AtEnd();
}

bool CopyProlog(TTextFile& output) {
  TPrologFile prolog(ShippedDataFile(kPrologFileName));
  return CopyProlog(prolog, output);
}

bool CopyProlog(TPrologFile& prolog, TTextFile& output) {
  if (prolog.Failed()) return false;
  std::string piece;
  piece.reserve(TPrologFile::kPieceBytes);
  while (!prolog.AtEnd() && !prolog.Failed() && !output.Failed()) {
    const bool lineEnded = prolog.ReadPiece(piece);
    if (prolog.Failed()) break;
    if (lineEnded) {
      output.WriteLine(piece);
    } else {
      output.WriteBytes(piece);
    }
  }
  return !prolog.Failed() && !output.Failed();
}

}  // namespace kovran
