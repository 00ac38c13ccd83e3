// A text file of CR LF lines, read or written, that reports its first failure itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kovran {

class DeviceOutput;

/// Every failure is shown once, in a German error box naming the file, and sets the
/// sticky Failed; after that no operation touches the file (only Rewind clears it).
/// On input a line ends at CR (optionally followed by LF); the data end at the end of
/// the file or at the first Ctrl-Z. Lines hold at most 255 characters.
class TTextFile {
 public:
  /// BufKB is clamped to 1..63. For writing: asks "Datei %S überschreiben ?" when the
  /// file exists, AskOverwrite is set and the name is no device. Test Failed afterwards.
  TTextFile(std::string_view name, unsigned bufKB, bool forReading, bool askOverwrite);
  virtual ~TTextFile();  // closes; closing never reports anything

  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  /// The next line (cut to 255; the rest of a longer line is skipped); empty once
  /// Failed or AtEnd.
  virtual std::string ReadLine();
  /// Writes S and CR LF unless Failed.
  virtual void WriteLine(std::string_view s);
  /// Reopens for reading from the start; a success clears an earlier failure.
  void Rewind();

  bool Failed() const { return failed_; }
  bool AtEnd() const { return atEnd_; }
  int IOCode() const { return ioCode_; }
  const std::string& Name() const { return name_; }
  std::size_t BufSize() const { return bufSize_; }

 protected:
  /// One character of input, or -1 at the end of the data (end of file or Ctrl-Z).
  /// A read error shows its box, sets Failed and returns -1.
  int ReadChar();
  void SetAtEnd(bool atEnd) { atEnd_ = atEnd; }

 private:
  bool OpenForReading();
  void Fail(std::string_view message);
  bool Refill();

  std::string name_;  // as passed, cut to 79 characters
  std::size_t bufSize_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<DeviceOutput> device_;  // printer ports: output goes to the spooler
  std::vector<char> buffer_;              // input buffer
  std::size_t bufPos_ = 0;
  std::size_t bufLen_ = 0;
  bool dataEnded_ = false;  // end of file or Ctrl-Z seen
  int ioCode_ = 0;
  bool failed_ = false;
  bool atEnd_ = false;
};

}  // namespace kovran
