// The files a conversion reads, made up by the tests: Gerber statements as text,
// D-code records and their table file, the configuration record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "apertures/aperture.h"
#include "settings/settings.h"

// Defined here, not in the support library: only the test executables that link the
// aperture and settings libraries include this header.
namespace kovran::test {

/// A record for D-code `dCode` (sizes in mm).
inline TAperture Aperture(long dCode, double sizeX, ApertureShape shape, double sizeY = 0.0) {
  TAperture rec;
  rec.Name = ApertureName(dCode);
  rec.SizeX = sizeX;
  rec.SizeY = sizeY;
  rec.Shape = shape;
  rec.DCode = static_cast<std::int16_t>(dCode);
  return rec;
}

/// Statements joined with "*" and CR LF after each.
inline std::string GerberText(const std::vector<std::string>& statements) {
  std::string text;
  for (const std::string& s : statements) text += s + "*\r\n";
  return text;
}

/// The statements as an extended Gerber file whose coordinates mean what they mean as
/// word-address Gerber units of 0.0254 mm (inch with three decimals) or of 0.01 mm (mm
/// with two), with the round apertures {D-code, diameter in mm} defined in the file.
inline std::string ExtendedGerberText(double resolution, const std::vector<std::pair<int, double>>& circles,
                                      const std::vector<std::string>& statements) {
  const bool inch = resolution == 0.0254;
  std::string text = inch ? "%FSLAX33Y33*%\r\n%MOIN*%\r\n" : "%FSLAX42Y42*%\r\n%MOMM*%\r\n";
  for (const auto& [dCode, mm] : circles) {
    char line[64];
    std::snprintf(line, sizeof line, "%%ADD%dC,%.6f*%%\r\n", dCode, inch ? mm / 25.4 : mm);
    text += line;
  }
  return text + GerberText(statements) + "M02*\r\n";
}

/// A D-code table file holding these records in order.
inline std::string ApertureTableBytes(const std::vector<TAperture>& records) {
  std::string bytes;
  for (const TAperture& rec : records) {
    const TAperture::Record r = rec.Encode();
    bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
  }
  return bytes;
}

/// The records of a D-code table file in file order (an incomplete last record is dropped).
inline std::vector<TAperture> ApertureTableRecords(const std::string& bytes) {
  std::vector<TAperture> records;
  for (std::size_t at = 0; at + TAperture::kRecordSize <= bytes.size(); at += TAperture::kRecordSize)
    records.push_back(TAperture::Decode(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, TAperture::kRecordSize)));
  return records;
}

/// The configuration file holding `settings`.
inline std::string SettingsBytes(const TSettings& settings) {
  const TSettings::Record record = settings.Encode();
  return std::string(record.begin(), record.end());
}

}  // namespace kovran::test
