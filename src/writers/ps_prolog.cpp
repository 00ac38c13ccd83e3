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
  if (!ReadyToRead()) return line;
  int ch;
  while ((ch = Take()) >= 0 && ch != kLF && ch != kCR) line.push_back(static_cast<char>(ch));
  if (ch == kCR) {
    const int next = Take();
    if (next >= 0 && next != kLF) pending_ = next;  // a lone CR
  }
  // AtEnd as soon as no data follow the line, so the copy ends without an empty line.
  if (pending_ < 0 && !Failed()) pending_ = Take();
  if (Failed()) {
    SetAtEnd(true);
    return {};
  }
  if (pending_ < 0) SetAtEnd(true);
  return line;
}

bool CopyProlog(TTextFile& output) {
  TPrologFile prolog(ShippedDataFile(kPrologFileName));
  if (prolog.Failed()) return false;
  while (!prolog.AtEnd() && !prolog.Failed() && !output.Failed()) {
    std::string line = prolog.ReadLine();
    if (prolog.Failed()) break;
    output.WriteLine(line);
  }
  return !prolog.Failed() && !output.Failed();
}

}  // namespace kovran
