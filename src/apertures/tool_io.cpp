/*
 * Reads text lines through a one-byte look-ahead and writes bytes to a file or a device. Get alone
 * takes bytes from the stream, so Next never sees anything behind a Ctrl-Z or an error. Writers
 * call Create, then Write, then Close; a failure stays recorded, so the result of Close covers the
 * whole output.
 */
#include "apertures/tool_io.h"

#include <sys/stat.h>

#include "files/file_access.h"
#include "platform/os/device.h"
#include "platform/os/regular_file.h"

namespace kovran {

namespace {

constexpr std::size_t kMaxLine = 255;

// A name holding a NUL byte would open another, shorter name.
bool UsableName(std::string_view name) { return !name.empty() && name.find('\0') == std::string_view::npos; }

}  // namespace

ToolLineReader::~ToolLineReader() {
  if (file_ != nullptr) std::fclose(file_);
}

bool ToolLineReader::Open(std::string_view name) {
  if (!UsableName(name)) return false;
  file_ = OpenRegularStream(std::string(name));
  return file_ != nullptr;
}

int ToolLineReader::Get() {
  if (pending_ != -2) {
    const int c = pending_;
    pending_ = -2;
    return c;
  }
  if (ended_ || file_ == nullptr) return -1;
  const int c = std::fgetc(file_);
  if (c == EOF) {
    if (std::ferror(file_) != 0) failed_ = true;
    ended_ = true;
    return -1;
  }
  if (c == kCtrlZ) {
    ended_ = true;
    return -1;
  }
  return c;
}

bool ToolLineReader::Next(std::string& line) {
  line.clear();
  // Reading one byte ahead tells the end of the data from an empty line; the loop then gets the
  // same byte again.
  const int first = Get();
  if (first == -1) return false;
  pending_ = first;
  for (;;) {
    const int c = Get();
    if (c == -1 || c == '\n') break;
    if (c == '\r') {
      const int next = Get();
      // "A\r\rB" gives A, an empty line and B, as the second CR is put back. After a last CR the
      // -1 is kept, and the next call ends.
      if (next != '\n') pending_ = next;
      break;
    }
    if (line.size() < kMaxLine) line.push_back(static_cast<char>(c));
  }
  return !failed_;
}

// Defined here because the header only declares DeviceOutput, and unique_ptr needs the full type
// to delete it.
ToolOutput::ToolOutput() = default;
ToolOutput::~ToolOutput() { Close(); }

bool ToolOutput::Create(std::string_view name, bool allowDevice) {
  if (!UsableName(name)) return false;
  if (allowDevice) {
    device_ = DeviceOutput::Open(name);
    if (device_) return true;
  }
  file_ = std::fopen(std::string(name).c_str(), "wb");
  return file_ != nullptr;
}

bool ToolOutput::Write(std::string_view bytes) {
  if (failed_) return false;
  if (device_) {
    failed_ = !device_->Write(bytes);
  } else if (file_ != nullptr) {
    failed_ = std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size();
  } else {
    failed_ = true;
  }
  return !failed_;
}

bool ToolOutput::Write(std::span<const std::uint8_t> bytes) {
  return Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool ToolOutput::Close() {
  // Clearing both targets makes a second call, such as the destructor's, only repeat the result.
  if (device_) {
    if (!device_->Close()) failed_ = true;
    device_.reset();
  }
  if (file_ != nullptr) {
    // Buffered bytes reach the disk only at close; a failing close loses them.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
  }
  return !failed_;
}

bool SameFile(std::string_view a, std::string_view b) {
  if (!UsableName(a) || !UsableName(b)) return false;
  struct stat sa {};
  struct stat sb {};
  // stat follows links, and device plus inode number identify the file; a name that does not exist
  // yet counts as different.
  if (::stat(std::string(a).c_str(), &sa) != 0 || ::stat(std::string(b).c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace kovran
