// The five header records of a BLD file (drawing, grid, H2, H3, dates) with their
// default bytes, and the fields of them that each conversion computes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "writers/bld_record.h"

namespace kovran {

/// The date and time of a conversion as the file stores it.
struct BldDate {
  std::uint16_t Year = 1991;
  std::uint16_t Month = 1;
  std::uint16_t Day = 1;
  std::uint16_t Hour = 12;
  std::uint16_t Minute = 0;
  friend bool operator==(const BldDate&, const BldDate&) = default;
};

/// The local date and time now (or the date a ScopedBldDate fixed).
BldDate CurrentBldDate();

/// While alive, CurrentBldDate answers `date`, so that a test's files are the same
/// bytes at every run. Not nested.
class ScopedBldDate {
 public:
  explicit ScopedBldDate(const BldDate& date);
  ~ScopedBldDate();
  ScopedBldDate(const ScopedBldDate&) = delete;
  ScopedBldDate& operator=(const ScopedBldDate&) = delete;
};

/// The header records H0 to H4. Bytes that no setter touches keep their defaults; a
/// setter overwrites only its own fields, so what one conversion set stays until the
/// next one sets it again (the display zoom of a drawing too small to measure).
class TBldHeader {
 public:
  static constexpr std::size_t kRecordCount = 5;
  /// Display zoom at program start, in percent.
  static constexpr std::int16_t kDefaultZoom = 100;

  TBldHeader();

  /// Stores EditorUnit (mm per editor unit, H0 offset 10) and the pitches that derive
  /// from it: in H0 the pad pitch 1.27 mm, grid 0.3175 mm and 2 mm fields, in H1 the
  /// grids 2.54, 1.27 and 0.635 mm (as reals), in H3 the 1.27 mm fields and its half.
  void SetEditorUnit(double editorUnit);
  /// H0 offsets 2 and 16.
  void SetZoom(std::int16_t zoom);
  /// H4 offsets 15 and 25: year, day, month, hour, minute.
  void SetDate(const BldDate& date);

  double EditorUnit() const;
  std::int16_t Zoom() const;

  const BldRecordBytes& Record(std::size_t i) const { return records_.at(i); }
  const std::array<BldRecordBytes, kRecordCount>& Records() const { return records_; }

 private:
  std::array<BldRecordBytes, kRecordCount> records_;
};

/// The header records of the run: kept between conversions.
extern TBldHeader BldHeader;

/// ToUnits: RealToInt(mm / editorUnit) limited to 0..255.
std::int16_t ToUnits(double mm, double editorUnit);

}  // namespace kovran
