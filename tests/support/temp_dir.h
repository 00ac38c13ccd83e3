// A temporary directory for one test, removed with everything in it afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kovran::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// The directory, without a trailing "/".
  const std::string& Path() const { return path_; }
  /// Path() + "/" + name.
  std::string File(std::string_view name) const;

  void Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;
  /// The names in the directory that begin with ".", sorted: hidden files a save or a
  /// conversion left behind.
  std::vector<std::string> HiddenNames() const;

 private:
  std::string path_;
};

}  // namespace kovran::test
