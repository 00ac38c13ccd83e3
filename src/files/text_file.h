// A text file of lines (written with CR LF), read or written, that reports its first failure itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_access.h"

namespace kovran {

class DeviceOutput;
class FileReplacement;

/// The buffer of the files that carry a conversion's bulk (the Gerber input, the
/// PostScript and DXF output, megabytes line by line): the largest a text file takes.
/// Smaller buffers only saved memory, and each write to the system costs a call.
inline constexpr unsigned kBulkBufKB = 63;

/// Every failure is shown once, in a German error box naming the file exactly as
/// passed, and sets the sticky Failed; after that no operation touches the file (only
/// Rewind clears it). On input a line ends at CR LF, at a lone CR or at a lone LF, so a
/// file edited on any system reads the same (NUL is an ordinary character); the data
/// end at the end of the file or at the first Ctrl-Z. Lines hold at most 255 bytes.
///
/// Output goes through a buffer of BufSize bytes, so a write error may show only at a
/// later WriteLine or at Close. A writer therefore ends its output with Close() and then
/// tests Failed: Close flushes, closes and reports a failure not yet reported (a full
/// disk, a spooler that did not take the job). The destructor closes as well, keeping
/// what was written (an OnCommit output not committed: the old file), but never reports
/// anything: an output abandoned without Close loses its error, never its data.
///
/// An output created OnCommit goes to a hidden file beside the named one (or, where a
/// rename would not keep the file as it was, to an unnamed one copied over it in
/// place); Commit after Close makes it the file's content, and an output destroyed
/// without Commit leaves the old file exactly as it was. The write-protection test and
/// the overwrite question concern the named file.
///
/// A name for which IsDevice holds (LPT1, prn:, CON ...) is a device when writing: no
/// file is probed, the overwrite question is never asked, the output goes to
/// DeviceOutput (printer ports: the spooler at Close) and a failure reads "Drucker an
/// Schnittstelle %S nicht bereit !". For reading a device name is an ordinary file name.
class TTextFile {
 public:
  /// BufKB is clamped to 1..63 (BufSize = BufKB × 1024). For reading, a file that
  /// exists but refuses access is no failure yet: the first read reports it; a FIFO, a
  /// device or a socket is refused as "Datei %S nicht gefunden !" (it could wait for
  /// data forever or never end), without waiting for a writer. For
  /// writing: "Datei %S schreibgeschützt !" when the file refuses writing, the question
  /// "Datei %S überschreiben ?" when it exists, AskOverwrite is set and the name is no
  /// device (only "Ja" goes on), then the file is created or truncated. The name is
  /// used whole (a longer path is never cut to 79 characters, which would name another
  /// file). Test Failed afterwards.
  TTextFile(std::string_view name, unsigned bufKB, bool forReading, bool askOverwrite,
            OutputWrite write = OutputWrite::Direct);
  virtual ~TTextFile();  // closes without reporting; see Close

  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  /// The next line (cut to 255 bytes; the rest of a longer line is skipped); empty once
  /// Failed or AtEnd. AtEnd is set when no data follow the line.
  virtual std::string ReadLine();
  /// Writes S and CR LF unless Failed (S may hold CR LF pairs of its own).
  virtual void WriteLine(std::string_view s);
  /// Writes Bytes as they stand, lines with their own ends: the same bytes to the file
  /// at the same flushes as the lines written one by one.
  void WriteBytes(std::string_view bytes);
  /// WriteBytes for a thread that may not show anything: a failure sets Failed and waits
  /// for ReportFailure (or Close) on the thread that owns the file. The file must not be
  /// used by two threads at once.
  void WriteBytesQuietly(std::string_view bytes);
  /// Shows a failure of WriteBytesQuietly not yet shown.
  void ReportFailure();
  /// An output's bytes so far, written or waiting in the buffer.
  std::uint64_t OutputBytes() const { return written_ + bufLen_; }
  /// Reopens the file for reading from the start (an output is closed first, as by
  /// Close); a success clears an earlier failure.
  void Rewind();
  /// Flushes the output, closes the file (a printer port hands its job to the spooler)
  /// and reports a failure once: "Schreibfehler in Datei %S  !", for a device "Drucker
  /// an Schnittstelle %S nicht bereit !". Nothing is reported when Failed is already
  /// set, or for an input. Afterwards every read or write fails. Idempotent.
  void Close();
  /// For an output created OnCommit: closes it (as Close) and makes what was written the
  /// named file's content. A failure is "Schreibfehler in Datei %S  !" and sets Failed,
  /// the old file then as it was. Nothing once Failed: the old file stays.
  void Commit();

  /// An input's offset in the file of the next byte handed out.
  std::uint64_t Position() const { return bufStart_ + bufPos_; }
  /// Goes on reading an input at Offset, a byte of the data (before the end of the file
  /// and any Ctrl-Z); AtEnd is cleared. Nothing when Failed or an output.
  void SeekTo(std::uint64_t offset);
  /// The open file's descriptor (-1 when none), for positioned reads beside this object.
  int Descriptor() const { return fd_; }

  bool Failed() const { return failed_; }
  bool AtEnd() const { return atEnd_; }
  /// 0, or the errno value of the last failed file operation.
  int IOCode() const { return ioCode_; }
  const std::string& Name() const { return name_; }
  std::size_t BufSize() const { return bufSize_; }

 protected:
  /// For a ReadLine: false when Failed or AtEnd, or when the object is an output (a
  /// read error is then reported). Inline: statement readers call it per statement.
  bool ReadyToRead() {
    if (failed_ || atEnd_) return false;
    if (writing_) RefuseRead();
    return !writing_;
  }
  /// One byte of input (0..255), or -1 at the end of the data (end of file or Ctrl-Z)
  /// or after a read error, which has shown its box and set Failed (AtEnd untouched).
  int ReadChar() {
    if (bufPos_ < bufLen_) return static_cast<unsigned char>(buffer_[bufPos_++]);
    return Refill() ? static_cast<unsigned char>(buffer_[bufPos_++]) : -1;
  }
  /// The unread bytes of the input buffer, refilled first when it is empty: empty at the
  /// end of the data (as ReadChar's -1), and after a read error, which has shown its box
  /// and set Failed. For readers that scan whole runs of bytes; Consume hands them out.
  std::string_view Buffered() {
    if (bufPos_ == bufLen_ && !Refill()) return {};
    return {buffer_.data() + bufPos_, bufLen_ - bufPos_};
  }
  /// Takes the first N bytes of Buffered() as read (N at most its size).
  void Consume(std::size_t n) { bufPos_ += n; }
  void SetAtEnd(bool atEnd) { atEnd_ = atEnd; }
  bool Writing() const { return writing_; }

 private:
  bool OpenForReading();
  /// A read from an output: reported as a read error; Failed and AtEnd are set.
  void RefuseRead();
  void CreateForWriting(bool askOverwrite, OutputWrite write);
  /// Fills the empty input buffer; false at the end of the data or on a read error.
  bool Refill();
  /// Writes the buffered output; false (IOCode set) on a failure.
  bool Flush();
  /// Bytes to the file or device; false (IOCode set) on a failure.
  bool WriteOut(std::string_view bytes);
  /// For a write: false when Failed, or when the object takes no output (reported).
  bool ReadyToWrite();
  /// Bytes into the buffer, flushed whenever it is full; false on a failure, reported
  /// or, with Quietly, left to ReportFailure.
  bool Append(std::string_view bytes, bool quietly = false);
  void FailRead();
  void FailWrite();
  /// Closes without reporting; true when everything written reached the file or device.
  bool CloseFile();

  std::string name_;
  std::size_t bufSize_;
  std::vector<char> buffer_;                      // input or output, BufSize bytes
  std::size_t bufPos_ = 0;                        // input: the next byte to hand out
  std::size_t bufLen_ = 0;                        // input: end of the bytes read; output: bytes waiting
  std::uint64_t bufStart_ = 0;                    // input: file offset of buffer_[0]
  std::uint64_t readOffset_ = 0;                  // input: file offset of the next read
  std::uint64_t written_ = 0;                     // output: bytes that reached the file or device
  int fd_ = -1;                                   // -1 also for an input that refused access
  std::unique_ptr<DeviceOutput> device_;          // printer ports and CON, when writing
  std::unique_ptr<FileReplacement> replacement_;  // an OnCommit output until Commit
  bool writing_ = false;
  bool open_ = false;       // until Close
  bool dataEnded_ = false;  // the file gives no more bytes (end of file or Ctrl-Z seen)
  int ioCode_ = 0;
  bool failed_ = false;
  bool unreported_ = false;  // Failed by WriteBytesQuietly, not yet shown
  bool atEnd_ = false;
};

}  // namespace kovran
