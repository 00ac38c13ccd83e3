// Helpers of the TOOL file tests: reading a D-code table file record by record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apertures/aperture.h"
#include "support/temp_dir.h"

namespace kovran::test {

/// The records of a D-code table file in file order (an incomplete last record is dropped).
inline std::vector<TAperture> TableRecords(const std::string& bytes) {
  std::vector<TAperture> records;
  for (std::size_t at = 0; at + TAperture::kRecordSize <= bytes.size(); at += TAperture::kRecordSize)
    records.push_back(TAperture::Decode(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, TAperture::kRecordSize)));
  return records;
}

inline std::string RecordBytes(const TAperture& rec) {
  const TAperture::Record bytes = rec.Encode();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace kovran::test
