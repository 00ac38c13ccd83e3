// A file of fixed-size records that reports its first failure itself.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_access.h"

namespace kovran {

class FileReplacement;

/// Same failure rules as TTextFile: the first failure is shown once and sets the
/// sticky Failed, after which no operation touches the file.
///
/// Records written go through a buffer of whole records (kBulkBufKB), one system call
/// per buffer: a write error shows at the Write that fills the buffer, at Seek, Read,
/// Close or Commit. The first record after opening is written at once, so an output
/// that takes nothing (a full disk, a refusing device) fails at its first record. A
/// writer ends with Close or Commit and then tests Failed; the destructor writes what
/// is buffered but reports nothing.
///
/// The probe asks for read and write access: a file that refuses it fails for writing
/// with "Datei %S schreibgeschützt !"; for reading it is opened read-only (its records
/// read, a Write then fails). The overwrite question is asked whenever the file exists
/// and AskOverwrite is set; device names are ordinary file names here. Init leaves
/// AtEnd false even for an empty file (Read there reports a short record; Seek(0)
/// tells first). Only Read and Seek update AtEnd, and both do nothing once it is set.
///
/// An output created OnCommit replaces the named file only at Commit, as TTextFile's.
class TRecordFile {
 public:
  TRecordFile(std::string_view name, std::uint16_t recSize, bool forReading, bool askOverwrite,
              OutputWrite write = OutputWrite::Direct);
  virtual ~TRecordFile();  // closes without reporting; see Close

  TRecordFile(const TRecordFile&) = delete;
  TRecordFile& operator=(const TRecordFile&) = delete;

  /// Moves to record RecNo (from 0) unless Failed or AtEnd; a negative RecNo is
  /// "Indexfehler in Datei %S  !". AtEnd := the position is at or past the end.
  virtual void Seek(std::int32_t recNo);
  /// Zero-fills Rec (its first RecSize bytes), then reads one record unless Failed or
  /// AtEnd. A short record is "Lesefehler in Datei %S  !" and leaves Rec zero.
  /// AtEnd := the position is now at the end.
  virtual void Read(std::span<std::uint8_t> rec);
  /// Writes one record of RecSize bytes unless Failed (a shorter Rec is padded with
  /// zeros), into the buffer; an error is "Schreibfehler in Datei %S  !".
  virtual void Write(std::span<const std::uint8_t> rec);
  /// Writes the buffer and closes the file; a failure of either (also a delayed write
  /// error the system reports only at closing) is "Schreibfehler in Datei %S  !", unless
  /// Failed was already set.
  /// Afterwards every operation fails. Idempotent.
  void Close();
  /// For an output created OnCommit: closes it and makes the records written the named
  /// file's content; a failure is "Schreibfehler in Datei %S  !", the old file then as it
  /// was. Nothing once Failed.
  void Commit();

  bool Failed() const { return failed_; }
  bool AtEnd() const { return atEnd_; }
  /// 0, or the errno value of the last failed file operation.
  int IOCode() const { return ioCode_; }
  const std::string& Name() const { return name_; }
  std::uint16_t RecSize() const { return recSize_; }

 private:
  void Fail(std::string_view message, int ioCode);
  /// Writes the buffered records; false (Failed set and shown) on a failure.
  bool Flush();

  std::string name_;
  std::unique_ptr<FileReplacement> replacement_;  // an OnCommit output until Commit
  std::uint16_t recSize_;
  std::vector<std::uint8_t> pending_;  // records written but not yet passed to the system
  std::size_t pendingLimit_;           // bytes: whole records within kBulkBufKB
  int fd_ = -1;
  bool open_ = false;      // until Close; fd_ may be -1 while open when access was refused
  bool wrote_ = false;     // a record was written since the file was opened
  std::int64_t pos_ = 0;   // bytes passed to the system
  std::int64_t size_ = 0;  // bytes, as known from opening and the writes passed on
  int ioCode_ = 0;
  bool failed_ = false;
  bool atEnd_ = false;
};

}  // namespace kovran
