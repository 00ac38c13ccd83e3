/*
 * Holds a converted table in a private file until it is renamed over the shared name. Convert must
 * succeed before Publish; privateName_ is set while such a file is owned, and Discard, which the
 * destructor also calls, removes it. The private file lies in the target's directory, since rename
 * works only within one file system.
 */
#include "apertures/tool_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "apertures/tool_file.h"

namespace kovran {

namespace {

mode_t CurrentUmask() {
  // umask can be read only by setting it, so the old value is put back at once.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

/// A new empty hidden file beside `path` with the permissions a new file of the
/// program gets; empty when it cannot be created.
std::string NewFileBeside(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target{path};
  const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // Hidden, so a file dialog never lists it.
  std::string name = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return {};
  // mkstemp grants access to the owner only; with a umask of 022 this makes it 0644.
  const bool ready = ::fchmod(fd, 0666 & ~CurrentUmask()) == 0;
  if (::close(fd) != 0 || !ready) {
    ::unlink(name.c_str());
    return {};
  }
  return name;
}

}  // namespace

ConvertedToolTable::ConvertedToolTable(std::string tempName) : tempName_(std::move(tempName)) {}

ConvertedToolTable::~ConvertedToolTable() { Discard(); }

void ConvertedToolTable::Discard() {
  if (!privateName_.empty()) ::unlink(privateName_.c_str());
  privateName_.clear();
}

bool ConvertedToolTable::Convert(std::string_view toolName) {
  Discard();
  if (tempName_.find('\0') != std::string::npos) return false;
  privateName_ = NewFileBeside(tempName_);
  if (privateName_.empty()) return false;
  if (ConvertToolFile(toolName, privateName_)) return true;
  Discard();
  return false;
}

bool ConvertedToolTable::Publish() {
  if (privateName_.empty()) return false;
  if (::rename(privateName_.c_str(), tempName_.c_str()) != 0) {
    Discard();
    return false;
  }
  privateName_.clear();
  return true;
}

bool IsPlainFileOrMissing(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return false;
  struct stat status {};
  // Errors other than a missing name, such as a directory that may not be searched, give false.
  if (::lstat(std::string(name).c_str(), &status) != 0) return errno == ENOENT;
  return S_ISREG(status.st_mode);
}

}  // namespace kovran
