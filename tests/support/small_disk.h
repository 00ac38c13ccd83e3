// A tiny file system of its own for the tests of a full disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace kovran::test {

/// A tmpfs of `kilobytes` mounted on a fresh directory while the object lives. Mounting
/// needs root (and a system that lets it mount): test Mounted() and skip without it.
class SmallDisk {
 public:
  explicit SmallDisk(std::size_t kilobytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  /// The mounted directory.
  const std::string& Path() const { return dir_.Path(); }
  std::string File(std::string_view name) const { return dir_.File(name); }

 private:
  TempDir dir_;
  bool mounted_ = false;
};

}  // namespace kovran::test
