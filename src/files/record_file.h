// A file of fixed-size records that reports its first failure itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace kovran {

/// Same failure rules as TTextFile. The probe asks for read and write access, so a
/// write-protected file fails for writing with "Datei %S schreibgeschützt !".
class TRecordFile {
 public:
  TRecordFile(std::string_view name, std::uint16_t recSize, bool forReading, bool askOverwrite);
  virtual ~TRecordFile();

  TRecordFile(const TRecordFile&) = delete;
  TRecordFile& operator=(const TRecordFile&) = delete;

  /// Moves to record RecNo (from 0) unless Failed or AtEnd.
  virtual void Seek(std::int32_t recNo);
  /// Zero-fills Rec (RecSize bytes), then reads one record unless Failed or AtEnd.
  virtual void Read(std::span<std::uint8_t> rec);
  /// Writes one record of RecSize bytes unless Failed.
  virtual void Write(std::span<const std::uint8_t> rec);

  bool Failed() const { return failed_; }
  bool AtEnd() const { return atEnd_; }
  int IOCode() const { return ioCode_; }
  const std::string& Name() const { return name_; }
  std::uint16_t RecSize() const { return recSize_; }

 private:
  void Fail(std::string_view message);
  void UpdateAtEnd();

  std::string name_;
  std::uint16_t recSize_;
  std::FILE* file_ = nullptr;
  int ioCode_ = 0;
  bool failed_ = false;
  bool atEnd_ = false;
};

}  // namespace kovran
