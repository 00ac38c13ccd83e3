/*
 * Moves text between a file or device and the caller through one fixed-size buffer that serves a
 * single direction at a time. On input Refill is the one place that reads the file: it keeps the
 * offsets and stops at Ctrl-Z, and ReadLine cuts lines out of what it loaded. On output the line
 * and byte writers gather in the buffer, Append decides when it goes out, and WriteOut passes it
 * to the device or descriptor. A failure sets a sticky flag that is tested before further work,
 * and Commit closes the output first so that the buffered tail is in the replacement.
 */
#include "files/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/short_string.h"
#include "files/file_access.h"
#include "files/file_messages.h"
#include "platform/os/device.h"
#include "platform/os/regular_file.h"
#include "platform/os/replace_file.h"

namespace kovran {

namespace {

// A request of 0 gives 1024 bytes and one of 100 gives 64512, so the buffer is never empty and
// Refill never asks for zero bytes, which would look like the end of the file.
std::size_t ClampedBufSize(unsigned bufKB) { return std::clamp(bufKB, 1u, 63u) * std::size_t{1024}; }

}  // namespace

TTextFile::TTextFile(std::string_view name, unsigned bufKB, bool forReading, bool askOverwrite,
                     OutputWrite write)
    : name_(name), bufSize_(ClampedBufSize(bufKB)), buffer_(bufSize_) {
  if (forReading) {
    failed_ = !OpenForReading();
  } else {
    CreateForWriting(askOverwrite, write);
  }
  atEnd_ = failed_;
}

TTextFile::~TTextFile() { CloseFile(); }

bool TTextFile::OpenForReading() {
  writing_ = false;
  open_ = true;
  bufPos_ = bufLen_ = 0;
  bufStart_ = readOffset_ = 0;
  dataEnded_ = false;
  int result = ProbeFile(name_, FileAccess::Read);
  if (result == 0) {
    fd_ = OpenRegularFile(name_);
    if (fd_ < 0) {
      // A failed open comes back as a negated errno value; fd_ returns to -1, the value Descriptor
      // gives for no file.
      result = -fd_;
      fd_ = -1;
    }
  }
  ioCode_ = result;
  // Access denied counts as opened: the first read reports it.
  if (result == 0 || result == EACCES) return true;
  file_messages::ShowFileError(file_messages::kNotFound, name_);
  return false;
}

void TTextFile::CreateForWriting(bool askOverwrite, OutputWrite write) {
  writing_ = true;
  open_ = true;
  bufLen_ = 0;
  written_ = 0;
  if (IsDevice(name_)) {
    ioCode_ = 0;
    device_ = DeviceOutput::Open(name_);
    if (device_ == nullptr) {
      ioCode_ = ENXIO;
      file_messages::ShowFileError(file_messages::kCannotCreate, name_);
      failed_ = true;
    }
    return;
  }
  int result = ProbeFile(name_, FileAccess::Write);
  ioCode_ = result;
  if (result == EACCES) {
    file_messages::ShowFileError(file_messages::kWriteProtected, name_);
    failed_ = true;
    return;
  }
  if (result == 0 && askOverwrite && !file_messages::ConfirmOverwrite(name_)) {
    failed_ = true;
    return;
  }
  int fd = -1;
  if (write == OutputWrite::OnCommit) {
    replacement_ = std::make_unique<FileReplacement>(name_, false);  // outputs can be made again
    // CloseFile closes fd_ before Commit runs, so the writer works on a duplicate and the
    // replacement keeps its own descriptor. Both branches yield a negated errno value on failure,
    // handled together below.
    fd = replacement_->Error() != 0 ? -replacement_->Error() : DuplicateFd(replacement_->Descriptor());
  } else {
    fd = OpenFile(name_, O_WRONLY | O_CREAT | O_TRUNC);
  }
  if (fd < 0) {
    replacement_.reset();
    ioCode_ = -fd;
    file_messages::ShowFileError(file_messages::kCannotCreate, name_);
    failed_ = true;
    return;
  }
  ioCode_ = 0;
  fd_ = fd;
}

void TTextFile::FailRead() {
  file_messages::ShowFileError(file_messages::kReadError, name_);
  failed_ = true;
}

void TTextFile::FailWrite() {
  file_messages::ShowFileError(IsDevice(name_) ? file_messages::kPrinterNotReady : file_messages::kWriteError,
                               name_);
  failed_ = true;
}

void TTextFile::RefuseRead() {
  ioCode_ = EBADF;
  FailRead();
  atEnd_ = true;
}

bool TTextFile::Refill() {
  bufPos_ = bufLen_ = 0;
  // Set before the early return, so Position stays at the end of the data when nothing more can be
  // loaded.
  bufStart_ = readOffset_;
  if (failed_ || dataEnded_) return false;
  if (fd_ < 0) {
    // An open input without a descriptor is one whose access was denied at opening; a closed one
    // is a bad descriptor.
    ioCode_ = open_ ? EACCES : EBADF;
    FailRead();
    return false;
  }
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    ioCode_ = errno;
    FailRead();
    return false;
  }
  bufLen_ = static_cast<std::size_t>(got);
  readOffset_ += bufLen_;
  if (const void* ctrlZ = std::memchr(buffer_.data(), kCtrlZ, bufLen_)) {
    // With a buffer loaded from offset 2000 and Ctrl-Z at index 40, 40 bytes remain and the next
    // read offset becomes 2040. A Ctrl-Z at index 0 leaves nothing, and Refill returns false at
    // once.
    bufLen_ = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - buffer_.data());
    readOffset_ = bufStart_ + bufLen_;  // the data end there, for Position
    dataEnded_ = true;
  } else if (got == 0) {
    dataEnded_ = true;
  }
  return bufLen_ > 0;
}

std::string TTextFile::ReadLine() {
  if (!ReadyToRead()) return {};
  std::string line;
  for (;;) {
    if (bufPos_ == bufLen_ && !Refill()) break;
    const char* begin = buffer_.data() + bufPos_;
    std::size_t available = bufLen_ - bufPos_;
    const char* end = std::find_if(begin, begin + available, [](char c) { return c == '\r' || c == '\n'; });
    std::size_t length = static_cast<std::size_t>(end - begin);
    if (line.size() < kMaxText) line.append(begin, std::min(length, kMaxText - line.size()));
    bufPos_ += length;
    if (length < available) {
      // A CR may be the last byte loaded, with its LF first in the next buffer. The CR is tested
      // before Refill overwrites the bytes that end points to.
      ++bufPos_;
      // CR LF is one line end; a lone CR and a lone LF are one each.
      if (*end == '\r' && (bufPos_ < bufLen_ || Refill()) && buffer_[bufPos_] == '\n') ++bufPos_;
      break;
    }
  }
  // Looks ahead so that AtEnd is set together with the last line: "a" CR LF gives one line, not a
  // second empty one. A read error met here discards the line just collected.
  if (!failed_) atEnd_ = bufPos_ == bufLen_ && !Refill();
  if (failed_) {
    atEnd_ = true;
    return {};
  }
  return line;
}

bool TTextFile::Flush() {
  const bool ok = WriteOut(std::string_view(buffer_.data(), bufLen_));
  bufLen_ = 0;
  return ok;
}

bool TTextFile::WriteOut(std::string_view bytes) {
  if (device_ != nullptr) {
    if (!device_->Write(bytes)) {
      ioCode_ = EIO;
      return false;
    }
    written_ += bytes.size();
    return true;
  }
  while (!bytes.empty()) {
    if (fd_ < 0) {
      ioCode_ = EBADF;
      return false;
    }
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    // A write that takes no bytes counts as an I/O error, since repeating it could loop forever; a
    // partial write goes on with the rest.
    if (put <= 0) {
      ioCode_ = put < 0 ? errno : EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
    written_ += static_cast<std::uint64_t>(put);
  }
  return true;
}

void TTextFile::WriteLine(std::string_view s) {
  if (!ReadyToWrite()) return;
  // Nearly every line leaves room in the buffer: one copy and the line end, no flush.
  // A line that fills the buffer takes Append, which flushes exactly when the buffer is
  // full, so the writes to the file are the same either way.
  if (s.size() + 2 < bufSize_ - bufLen_) {
    // With 1000 of 1024 bytes filled, a line of 21 characters fits here and leaves one byte free;
    // one of 22 fills the buffer exactly and must go through Append to be flushed.
    char* out = std::copy(s.begin(), s.end(), buffer_.data() + bufLen_);
    out[0] = '\r';
    out[1] = '\n';
    bufLen_ += s.size() + 2;
    return;
  }
  if (Append(s)) Append("\r\n");
}

void TTextFile::WriteBytes(std::string_view bytes) {
  if (ReadyToWrite()) Append(bytes);
}

bool TTextFile::ReadyToWrite() {
  if (failed_) return false;
  if (writing_ && open_) return true;
  ioCode_ = EBADF;
  FailWrite();
  return false;
}

void TTextFile::WriteBytesQuietly(std::string_view bytes) {
  if (failed_) return;
  if (!writing_ || !open_) {
    ioCode_ = EBADF;
    failed_ = unreported_ = true;
    return;
  }
  Append(bytes, true);
}

void TTextFile::ReportFailure() {
  if (!unreported_) return;
  unreported_ = false;
  failed_ = false;  // FailWrite shows the failure and sets it again
  FailWrite();
}

// A buffer's worth of bytes or more goes to the file at once, after what the buffer
// holds: the same bytes in fewer, larger writes, without the copy.
bool TTextFile::Append(std::string_view bytes, bool quietly) {
  bool written = true;
  if (bytes.size() >= bufSize_) {
    // What the buffer holds goes out first, or the bytes would reach the file out of order.
    written = (bufLen_ == 0 || Flush()) && WriteOut(bytes);
  } else {
    while (!bytes.empty() && written) {
      // With 1000 of 1024 bytes filled, 100 new bytes split into 24, a flush, and 76 left waiting.
      // A full buffer is flushed at once, so there is room for at least one byte on each pass.
      const std::size_t take = std::min(bytes.size(), bufSize_ - bufLen_);
      std::memcpy(buffer_.data() + bufLen_, bytes.data(), take);
      bufLen_ += take;
      bytes.remove_prefix(take);
      if (bufLen_ == bufSize_) written = Flush();
    }
  }
  if (!written) {
    if (quietly) {
      failed_ = unreported_ = true;
    } else {
      FailWrite();
    }
    return false;
  }
  return true;
}

bool TTextFile::CloseFile() {
  bool ok = true;
  if (writing_ && open_ && !failed_) ok = Flush();
  bufLen_ = bufPos_ = 0;
  if (device_ != nullptr) {
    if (!device_->Close()) {
      ioCode_ = EIO;
      ok = false;
    }
    device_.reset();
  }
  if (fd_ >= 0) {
    // A failed close matters only for an output, where it can mean that written data were lost.
    if (::close(fd_) != 0 && writing_) {
      ioCode_ = errno;
      ok = false;
    }
    fd_ = -1;
  }
  open_ = false;
  return ok;
}

void TTextFile::Close() {
  // Comes before the test of open_, so a quiet failure is shown even on a closed file. It leaves
  // failed_ set, which keeps CloseFile from flushing and prevents a second box.
  ReportFailure();
  if (!open_) return;
  bool ok = CloseFile();
  if (writing_ && !ok && !failed_) FailWrite();
}

void TTextFile::Commit() {
  Close();
  if (failed_ || replacement_ == nullptr) return;
  if (!replacement_->Commit()) {
    ioCode_ = errno;
    FailWrite();
  }
  replacement_.reset();
}

void TTextFile::SeekTo(std::uint64_t offset) {
  if (failed_ || writing_ || fd_ < 0) return;
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    ioCode_ = errno;
    FailRead();
    return;
  }
  // The buffered bytes belong to the old place and are dropped. dataEnded_ must be cleared too, or
  // Refill would refuse to read after an earlier end of the data.
  bufPos_ = bufLen_ = 0;
  bufStart_ = readOffset_ = offset;
  dataEnded_ = false;
  atEnd_ = false;
}

void TTextFile::Rewind() {
  Close();
  atEnd_ = false;
  // Only now is the old failure replaced: Close needs it to avoid flushing or reporting again.
  failed_ = !OpenForReading();
  atEnd_ = failed_;
}

}  // namespace kovran
