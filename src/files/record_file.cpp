/*
 * Reads and writes fixed-size records through one descriptor, collecting written records in
 * pending_ and passing them on in blocks. The constructor probes the name, then opens or creates
 * the file; Seek and Read flush first, so that the system's file offset and pos_ agree before they
 * move. Errors go through Fail, which shows the message and sets failed_, and the operations test
 * that flag before touching the file. With a replacement, Commit closes the descriptor first and
 * only then puts the new content in place.
 */
#include "files/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "files/file_access.h"
#include "files/file_messages.h"
#include "files/text_file.h"
#include "platform/os/replace_file.h"

namespace kovran {

namespace {

// Reads or writes all `size` bytes unless the file ends or fails: the bytes moved, and
// `error` = errno on a failure.
template <typename Op, typename Byte>
std::size_t Transfer(Op op, int fd, Byte* data, std::size_t size, int& error) {
  // A call may move fewer bytes than asked, so the loop goes on from where it stopped. A result of
  // 0 ends it with error still 0, and the callers then choose a code themselves.
  std::size_t done = 0;
  error = 0;
  while (done < size) {
    ssize_t moved = op(fd, data + done, size - done);
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) error = errno;
    if (moved <= 0) break;
    done += static_cast<std::size_t>(moved);
  }
  return done;
}

}  // namespace

// pendingLimit_ is a whole number of records, at least one: a 64 KB buffer and records of 100
// bytes would give 655 records, 65500 bytes. The inner max avoids a division by zero for a record
// size of 0.
TRecordFile::TRecordFile(std::string_view name, std::uint16_t recSize, bool forReading, bool askOverwrite,
                         OutputWrite write)
    : name_(name),
      recSize_(recSize),
      pendingLimit_(std::max<std::size_t>(1, kBulkBufKB * 1024 / std::max<std::uint16_t>(recSize, 1)) *
                    recSize) {
  int result = ProbeFile(name_, FileAccess::ReadWrite);
  ioCode_ = result;
  open_ = true;
  if (forReading) {
    // EACCES is let through because the probe asked for writing too; the file may still be
    // readable.
    if (result != 0 && result != EACCES) {
      Fail(file_messages::kNotFound, result);
      return;
    }
    // A write-protected file is read only, also by root.
    int fd = result == 0 ? OpenFile(name_, O_RDWR) : -1;
    if (fd < 0) fd = OpenFile(name_, O_RDONLY);
    if (fd >= 0) fd_ = fd;  // else the first Read reports it
  } else {
    if (result == EACCES) {
      Fail(file_messages::kWriteProtected, result);
      return;
    }
    if (result == 0 && askOverwrite && !file_messages::ConfirmOverwrite(name_)) {
      // Set without Fail: the user declined, so no error box follows and ioCode_ stays 0.
      failed_ = true;
      return;
    }
    int fd = -1;
    if (write == OutputWrite::OnCommit) {
      replacement_ = std::make_unique<FileReplacement>(name_, false);  // outputs can be made again
      // The duplicate lets Close give up fd_ while the replacement keeps its own descriptor for
      // Commit. Errors are negated to match OpenFile's results.
      fd = replacement_->Error() != 0 ? -replacement_->Error() : DuplicateFd(replacement_->Descriptor());
    } else {
      fd = OpenFile(name_, O_RDWR | O_CREAT | O_TRUNC);
    }
    if (fd < 0) {
      replacement_.reset();
      Fail(file_messages::kCannotCreate, -fd);
      return;
    }
    // The probe leaves ENOENT here for a new file; creating it has settled that.
    ioCode_ = 0;
    fd_ = fd;
  }
  struct stat info {};
  if (fd_ >= 0 && ::fstat(fd_, &info) == 0) size_ = info.st_size;
}

TRecordFile::~TRecordFile() {
  if (fd_ < 0) return;
  // Does not use Flush, which would show an error box through Fail.
  if (!failed_ && !pending_.empty()) {
    int error = 0;
    Transfer(::write, fd_, pending_.data(), pending_.size(), error);  // kept, never reported
  }
  ::close(fd_);
}

void TRecordFile::Fail(std::string_view message, int ioCode) {
  ioCode_ = ioCode;
  file_messages::ShowFileError(message, name_);
  failed_ = true;
}

bool TRecordFile::Flush() {
  if (pending_.empty()) return true;
  int error = 0;
  std::size_t put = Transfer(::write, fd_, pending_.data(), pending_.size(), error);
  // Counts only the bytes that went out, also after a partial write.
  pos_ += static_cast<std::int64_t>(put);
  size_ = std::max(size_, pos_);
  const bool whole = put == pending_.size();
  // Cleared on failure too, so that no later call writes the same records again.
  pending_.clear();
  // A write that stopped without an errno value is reported as a full disk.
  if (!whole) Fail(file_messages::kWriteError, error != 0 ? error : ENOSPC);
  return whole;
}

void TRecordFile::Seek(std::int32_t recNo) {
  if (failed_ || atEnd_ || !Flush()) return;
  // Multiplied in 64 bits: record 100000 of 60000 bytes lies at 6,000,000,000, beyond 32 bits.
  std::int64_t target = std::int64_t{recNo} * recSize_;
  if (recNo < 0 || fd_ < 0) {
    Fail(file_messages::kSeekError, recNo < 0 ? EINVAL : EBADF);
    return;
  }
  if (::lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0) {
    Fail(file_messages::kSeekError, errno);
    return;
  }
  pos_ = target;
  // With 1000 bytes and records of 100, Seek(9) leaves AtEnd false and Seek(10) sets it.
  atEnd_ = pos_ >= size_;
}

void TRecordFile::Read(std::span<std::uint8_t> rec) {
  std::span<std::uint8_t> target = rec.first(std::min<std::size_t>(rec.size(), recSize_));
  // Done before the early returns, so the caller never finds an old record in the buffer.
  std::fill(target.begin(), target.end(), std::uint8_t{0});
  if (failed_ || atEnd_ || !Flush()) return;
  if (fd_ < 0) {
    // Still open without a descriptor means that opening was refused; after Close it is a bad
    // descriptor.
    Fail(file_messages::kReadError, open_ ? EACCES : EBADF);
    return;
  }
  std::vector<std::uint8_t> spill;  // only for a Rec shorter than a record
  std::uint8_t* data = rec.data();
  // A whole record is read even for a short buffer, so the file offset stays on a record boundary.
  if (rec.size() < recSize_) {
    spill.resize(recSize_);
    data = spill.data();
  }
  int error = 0;
  std::size_t got = Transfer(::read, fd_, data, recSize_, error);
  pos_ += static_cast<std::int64_t>(got);
  if (got < recSize_) {
    // A partial read may already have put bytes here.
    std::fill(target.begin(), target.end(), std::uint8_t{0});
    Fail(file_messages::kReadError, error != 0 ? error : EIO);
    return;
  }
  if (data != rec.data()) std::copy_n(spill.begin(), target.size(), target.begin());
  atEnd_ = pos_ >= size_;
}

void TRecordFile::Write(std::span<const std::uint8_t> rec) {
  if (failed_) return;
  if (fd_ < 0) {
    Fail(file_messages::kWriteError, EBADF);
    return;
  }
  // Reserved at the first write, so a file that is only read allocates no write buffer.
  if (pending_.capacity() < pendingLimit_) pending_.reserve(pendingLimit_);
  // A longer buffer is cut to recSize_ bytes, which keeps the records aligned.
  const std::size_t taken = std::min<std::size_t>(rec.size(), recSize_);
  pending_.insert(pending_.end(), rec.begin(), rec.begin() + static_cast<std::ptrdiff_t>(taken));
  pending_.resize(pending_.size() + (recSize_ - taken), 0);  // a shorter Rec padded with zeros
  const bool first = !wrote_;
  wrote_ = true;
  if (first || pending_.size() >= pendingLimit_) Flush();
}

void TRecordFile::Commit() {
  // Close must come first: it flushes the last records, and a failure there keeps the incomplete
  // output from replacing the old file.
  Close();
  if (failed_ || replacement_ == nullptr) return;
  if (!replacement_->Commit()) Fail(file_messages::kWriteError, errno);
  replacement_.reset();
}

void TRecordFile::Close() {
  if (!open_) return;
  open_ = false;
  if (fd_ < 0) return;
  if (!failed_) Flush();
  pending_.clear();
  int result = ::close(fd_);
  // Set whatever close returned, so the destructor does not close the descriptor again.
  fd_ = -1;
  if (result != 0 && wrote_ && !failed_) Fail(file_messages::kWriteError, errno);
}

}  // namespace kovran
