/*
 * Creates a uniquely named directory, reads and writes whole files in it, and deletes the tree at
 * the end. Creating, writing and reading throw on failure, while the cleanup ignores errors, as a
 * destructor must not throw.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace kovran::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kovran-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so path_ is taken from the buffer only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken away the owner's rights, and without them remove_all could not empty the
  // directory.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const { return path_ + "/" + std::string(name); }

void TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(File(name), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + File(name));
}

std::string TempDir::Read(std::string_view name) const {
  std::ifstream in(File(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + File(name));
  // In one read: pages rendered at film resolution run to hundreds of megabytes.
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Called on an rvalue, str() can hand over its buffer instead of copying it.
  return std::move(bytes).str();
}

std::vector<std::string> TempDir::HiddenNames() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(".")) names.push_back(std::move(name));
  }
  // directory_iterator promises no order, so sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kovran::test
