// The silent file access of the TOOL converters: they show no message of their own
// (their callers report one failure for the whole conversion) and only report success.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kovran {

class DeviceOutput;

/// Text lines as every text file reads them: a line ends at CR LF, at a lone CR or at a
/// lone LF; the data end at the end of the file or at the first Ctrl-Z; a line keeps its
/// first 255 characters and the rest of it is skipped.
class ToolLineReader {
 public:
  ToolLineReader() = default;
  ~ToolLineReader();
  ToolLineReader(const ToolLineReader&) = delete;
  ToolLineReader& operator=(const ToolLineReader&) = delete;

  bool Open(std::string_view name);
  /// The next line; false at the end of the data or after a read error (see Failed).
  bool Next(std::string& line);
  bool Failed() const { return failed_; }

 private:
  int Get();  // a byte, or -1 at the end of the data or on an error
  std::FILE* file_ = nullptr;
  int pending_ = -2;  // a byte read ahead, -1 for the end, -2 for none
  bool ended_ = false;
  bool failed_ = false;
};

/// A file created anew, written in whole records or lines; a device name (LPT1 ...)
/// when `allowDevice` is set. Close reports whether every byte arrived.
class ToolOutput {
 public:
  ToolOutput();
  ~ToolOutput();
  ToolOutput(const ToolOutput&) = delete;
  ToolOutput& operator=(const ToolOutput&) = delete;

  bool Create(std::string_view name, bool allowDevice);
  /// Writes the bytes unless an earlier write failed; false once any write failed.
  bool Write(std::string_view bytes);
  bool Write(std::span<const std::uint8_t> bytes);
  /// The bytes and CR LF.
  bool WriteLine(std::string_view bytes) { return Write(bytes) && Write(std::string_view("\r\n")); }
  /// Closes; false when anything failed since Create.
  bool Close();

 private:
  std::FILE* file_ = nullptr;
  std::unique_ptr<DeviceOutput> device_;
  bool failed_ = false;
};

/// True when both names exist and are the same file (also through another path or a
/// link): converting one into the other would destroy the input before reading it.
bool SameFile(std::string_view a, std::string_view b);

}  // namespace kovran
