/*
 * Checks a fresh conversion output byte by byte against its checked-in copy and words the first
 * difference for a test message. GoldenOutputs names the outputs and GoldenFile gives the path of
 * a golden copy, while GoldenMismatch works on contents already read and opens no file itself.
 */
#include "support/golden_outputs.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>

namespace kovran::test {
namespace {

// The fifth 37-byte BLD header record holds the date and time of the conversion twice,
// as five 16-bit words each, from its byte 15 on.
constexpr std::size_t kBldRecord = 37;
// Bytes 163 to 182 are skipped: 4 * 37 + 15 = 163, then two dates of 10 bytes.
constexpr std::size_t kBldDatesBegin = 4 * kBldRecord + 15;
constexpr std::size_t kBldDatesEnd = kBldDatesBegin + 20;

bool IsBld(std::string_view file) { return file.size() >= 4 && file.substr(file.size() - 4) == ".BLD"; }

// Shows 32 bytes at most, from 16 before the place: 100 gives bytes 84 to 115, 5 gives 0 to 31.
std::string Around(std::string_view bytes, std::size_t at) {
  const std::size_t from = at < 16 ? 0 : at - 16;
  std::string shown;
  for (char c : bytes.substr(from, 32)) {
    // Where char is signed, a byte such as 0xE9 would become a negative int and not print as \xE9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    }
  }
  return "\"" + shown + "\"";
}

}  // namespace

const std::vector<GoldenOutput>& GoldenOutputs() {
  static const std::vector<GoldenOutput> outputs = {
      {"", "BOARD.PS"},
      {"/KG", "BOARD.DXF"},
      {"/KD", "BOARD.BLD"},
  };
  return outputs;
}

std::string GoldenFile(std::string_view file) {
  return (std::filesystem::path(KOVRAN_SOURCE_DIR) / "examples" / "golden" / file).string();
}

std::optional<std::string> GoldenMismatch(std::string_view file, std::string_view actual,
                                          std::string_view golden) {
  const bool bld = IsBld(file);
  const std::size_t common = std::min(actual.size(), golden.size());
  for (std::size_t at = 0; at < common; ++at) {
    if (bld && at >= kBldDatesBegin && at < kBldDatesEnd) continue;
    if (actual[at] != golden[at]) {
      return std::string(file) + " differs at byte " + std::to_string(at) + ": " + Around(actual, at) +
             " where the golden copy has " + Around(golden, at);
    }
  }
  if (actual.size() != golden.size()) {
    // Here common is the shorter length, so only the longer content has bytes from there on.
    return std::string(file) + " has " + std::to_string(actual.size()) + " bytes, the golden copy " +
           std::to_string(golden.size()) + "; the longer goes on with " +
           Around(actual.size() > golden.size() ? actual : golden, common);
  }
  return std::nullopt;
}

}  // namespace kovran::test
