// Loads D-code table files of given sizes (random names D10 ... D<n>, in random order,
// every tenth name twice) with TApertureTable::LoadFromFile and prints the time each
// load took. Usage: kovran_table_bench [records ...] (default 1000 10000 262000).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "apertures/aperture_table.h"

namespace {

std::string TableBytes(long records, std::mt19937& random) {
  std::vector<long> codes;
  // An index ending in 9 repeats the code before it: i = 8 and i = 9 both give 18, so D19 never
  // occurs and 1000 records hold 900 different names.
  for (long i = 0; i < records; ++i) codes.push_back(10 + (i % 10 == 9 ? i - 1 : i));
  std::shuffle(codes.begin(), codes.end(), random);
  std::string bytes;
  for (long code : codes) {
    kovran::TAperture rec;
    rec.Name = kovran::ApertureName(code);
    rec.SizeX = static_cast<double>(random() % 1000) / 100.0;
    // Codes above 32767 wrap in this 16-bit field (32768 becomes -32768); the name is made from
    // the code before this cast.
    rec.DCode = static_cast<std::int16_t>(code);
    const kovran::TAperture::Record r = rec.Encode();
    bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes = {1000, 10000, 262000};
  if (argc > 1) {
    sizes.clear();
    // Text that is no number gives 0, for which TableBytes returns no bytes, so an empty file is
    // timed.
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtol(argv[i], nullptr, 10));
  }
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "kovran_table_bench.cod";
  // Fixed seed, but one generator for all sizes: the bytes for a size also depend on the sizes run
  // before it.
  std::mt19937 random(1);
  std::printf("%10s %10s %10s\n", "records", "loaded", "seconds");
  for (long size : sizes) {
    const std::string bytes = TableBytes(size, random);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    // Buffered bytes may reach the file only in fclose, so its result counts too, and the load
    // must find them written.
    if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
        std::fclose(out) != 0)
      return 1;
    kovran::TApertureTable table;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = table.LoadFromFile(file.string());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%10ld %10zu %10.3f%s\n", size, table.Count(), took.count(), ok ? "" : "  (failed)");
  }
  std::filesystem::remove(file);
  return 0;
}
