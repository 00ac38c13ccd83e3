// Replacing a file's whole content so that a failure never loses the old content.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

namespace kovran {

/// The one write-protection rule of the program: an existing file that lacks the owner
/// write bit (the read-only attribute of a DOS file) or that the process may not write.
/// The superuser is bound by the owner bit too.
bool IsWriteProtected(const std::string& path);

/// One replacement of a file's content under way. The new content goes to Descriptor()
/// (or StagingName()); Commit makes it the file's content at once and whole, and
/// destroying an uncommitted replacement leaves the old file exactly as it was.
///
/// A new or singly linked file is replaced by writing a hidden file beside it and
/// renaming that over it, with the old file's owner, group and mode. Where a rename
/// cannot keep the file as it was (a hard link, a directory the process may not write,
/// an owner or group it cannot give), the new content is staged in an unnamed file and
/// copied over the old one in place at Commit, with the room for it reserved first, so
/// a full disk still fails before the first old byte changes. A target that exists but
/// is no regular file (a FIFO, a character device) is written directly. A symbolic link
/// is followed: the file it names is replaced and the link stays.
///
/// The hidden file beside the target is named "." + name + ".kovran-" + six characters
/// and locked while its writer lives. A writer that was killed leaves it behind; the
/// next replacement of the same file removes such files once they are unlocked and more
/// than a minute old, and file searches never list them (they are hidden).
class FileReplacement {
 public:
  enum class Way { Rename, InPlace, Direct };

  /// With `durable` the new content is on disk before it replaces the old (fsync), so a
  /// power failure cannot cost the old content either; conversion outputs, which run to
  /// hundreds of megabytes and can be made again, leave that to the system's write-back.
  explicit FileReplacement(std::string_view path, bool durable = true);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  /// 0 when the replacement is under way; EACCES for a write-protected target
  /// (IsWriteProtected), EISDIR for a directory, or why no staging file could be made.
  int Error() const { return error_; }
  Way How() const { return way_; }
  /// Open for reading and writing, empty at first; -1 after an Error.
  int Descriptor() const { return fd_; }
  /// A name by which the staging file can be opened again (for writers that take a
  /// name; the unnamed file of an in-place replacement is reached through /proc).
  const std::string& StagingName() const { return stagingName_; }
  /// Makes the content written to Descriptor() the file's content; false (errno set)
  /// when it could not, the old file then as it was. At most once.
  bool Commit();

 private:
  void Begin();
  bool BeginRename();
  bool BeginInPlace();
  bool CommitInPlace();

  std::string target_;  // symbolic links resolved
  struct stat old_ {};  // the old file, when existed_
  bool existed_ = false;
  std::string stagingName_;
  std::string hiddenName_;  // the rename's staging file; empty when none
  int fd_ = -1;
  int targetFd_ = -1;  // an in-place replacement's old file, open for writing
  int error_ = 0;
  Way way_ = Way::Rename;
  bool durable_;
  bool done_ = false;
};

/// Makes the output of `write` the new content of `path` through a FileReplacement:
/// `write` fills the staging file, which it gets by name, and returns false on failure.
/// Returns false, with the old file as it was and no new file left behind, on any
/// failure, and when the old file is write-protected or not a regular file.
bool ReplaceFile(std::string_view path, const std::function<bool(const std::string& newFile)>& write);

}  // namespace kovran
