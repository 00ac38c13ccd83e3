/*
 * Gives the fuzz targets their file access and a model of what a stored record keeps. The work
 * directory is made once per process and its path reused, so a later input overwrites files of the
 * same name. File errors abort, which a fuzzer reports as a crash.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kovran::fuzz {

std::ostream& Nowhere() {
  static std::ostream nowhere(nullptr);
  return nowhere;
}

// Never destroyed, so the exit handler that removes the directory can still read it.
const std::string& WorkDir() {
  static const std::string* dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kovran-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* made = new std::string(pattern);
    std::atexit([] {
      // With an error code, a failed removal does not throw out of the exit handler.
      std::error_code ignored;
      std::filesystem::remove_all(WorkDir(), ignored);
    });
    return made;
  }();
  return *dir;
}

void WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) std::abort();
  // Empty input skips fwrite, as data may be null then; fopen has already left an empty file.
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

std::vector<std::uint8_t> ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) std::abort();
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> AfterRoundTrip(std::span<const std::uint8_t> bytes,
                                         std::initializer_list<std::size_t> realOffsets) {
  std::vector<std::uint8_t> kept(bytes.begin(), bytes.end());
  for (std::size_t offset : realOffsets) {
    // A real that would run past the end is left as it is: offset 17 needs at least 23 bytes.
    if (offset + 6 <= kept.size() && kept[offset] == 0) std::fill_n(kept.begin() + offset, 6, 0);
  }
  return kept;
}

}  // namespace kovran::fuzz
