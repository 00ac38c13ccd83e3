// Header records: default bytes and the computed fields at their offsets.
#include "writers/bld_header.h"

#include <ctime>
#include <optional>
#include <span>

#include "core/real48.h"
#include "core/record_codec.h"
#include "gerber/geometry.h"

namespace kovran {

// Keeps the header records as raw bytes and patches the computed fields in place. Construction
// copies the default table, and the setters then write their fields through At at fixed offsets.
// EditorUnit and Zoom decode those same bytes, so there is no second copy of a value to keep in
// step. This one object serves successive conversions, so a field holds its last value until its
// setter runs again.
TBldHeader BldHeader;

namespace {

// The bytes the editor expects where nothing is computed; the computed fields hold
// the values of a 0.15875 mm editor unit until the first conversion sets them.
constexpr std::array<BldRecordBytes, TBldHeader::kRecordCount> kDefaultRecords = {{
    {0x00, 0x00, 0x64, 0x00, 0x10, 0x05, 0x00, 0x00, 0x00, 0x00, 0x7E, 0xF6, 0x28,
     0x5C, 0x8F, 0x22, 0x64, 0x00, 0xFF, 0x00, 0x00, 0x08, 0x03, 0x00, 0x08, 0x03,
     0x02, 0x14, 0x04, 0x04, 0x00, 0x14, 0x00, 0x01, 0x04, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x85, 0x00,
     0x00, 0x00, 0x00, 0x00, 0x83, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2D, 0x00, 0x83,
     0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0xFF, 0xFF,
     0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00,
     0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00,
     0x03, 0x00, 0x08, 0x04, 0x03, 0x01, 0x01, 0x2D, 0x00, 0x20, 0x00, 0x00, 0x00,
     0x00, 0x04, 0x00, 0x00, 0x01, 0x01, 0x20, 0x00, 0x20, 0x00, 0x01},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x15, 0x00, 0x00,
     0x00, 0x00, 0xC7, 0x07, 0x01, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x00, 0x00, 0xC7,
     0x07, 0x01, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00},
}};

// Positions in records_. H2 has no name here because no setter writes to it.
enum HeaderIndex : std::size_t { kH0 = 0, kH1 = 1, kH3 = 3, kH4 = 4 };

constexpr std::size_t kZoomOffset = 2;
constexpr std::size_t kZoomCopyOffset = 16;
// The real takes six bytes, 10 to 15, and so ends just before the zoom copy at 16.
constexpr std::size_t kEditorUnitOffset = 10;

RecordWriter At(BldRecordBytes& bytes, std::size_t offset) {
  return RecordWriter(std::span(bytes).subspan(offset));
}

// The narrowing loses nothing, since ToUnits has already limited the value to 0..255.
std::uint8_t UnitsByte(double mm, double editorUnit) {
  return static_cast<std::uint8_t>(ToUnits(mm, editorUnit));
}
// A unit coarser than twice the length would round to 0: 1.27 mm at a unit of 5 mm gives 0.254,
// hence 0, which is raised to 1.
std::uint8_t UnitsByteAtLeastOne(double mm, double editorUnit) {
  return static_cast<std::uint8_t>(AtLeastOne(ToUnits(mm, editorUnit)));
}

}  // namespace

std::int16_t ToUnits(double mm, double editorUnit) {
  std::int16_t units = RealToInt(mm / editorUnit);
  // At unit 0.0254, 2.54 mm gives 100 and stays; at 0.00254 it gives 1000 and is cut to 255.
  ClampInt(units, 0, 255);
  return units;
}

namespace {
// While this is empty, CurrentBldDate reads the clock.
std::optional<BldDate> fixedDate;
}  // namespace

ScopedBldDate::ScopedBldDate(const BldDate& date) { fixedDate = date; }
// Clears the date instead of restoring an earlier one, so an inner scope would end the outer one's
// effect as well.
ScopedBldDate::~ScopedBldDate() { fixedDate.reset(); }

BldDate CurrentBldDate() {
  if (fixedDate) return *fixedDate;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // If the time can't be converted, the defaults of BldDate are returned, not an error.
  if (localtime_r(&now, &local) == nullptr) return BldDate{};
  BldDate date;
  // The C library counts years from 1900 and months from 0, so 91 and 0 become 1991 and 1.
  date.Year = static_cast<std::uint16_t>(local.tm_year + 1900);
  date.Month = static_cast<std::uint16_t>(local.tm_mon + 1);
  date.Day = static_cast<std::uint16_t>(local.tm_mday);
  date.Hour = static_cast<std::uint16_t>(local.tm_hour);
  date.Minute = static_cast<std::uint16_t>(local.tm_min);
  return date;
}

TBldHeader::TBldHeader() : records_(kDefaultRecords) {}

void TBldHeader::SetEditorUnit(double editorUnit) {
  // Stored unrounded, whereas the pitches below are rounded to units.
  At(records_[kH0], kEditorUnitOffset).Real(editorUnit);

  // Every pitch below is a whole number of editor units, 0..255 (ToUnits); the pad
  // pitch and the 2 mm fields are never 0.
  const std::uint8_t pitch = UnitsByteAtLeastOne(1.27, editorUnit);
  const std::uint8_t twoMm = UnitsByteAtLeastOne(2.0, editorUnit);
  BldRecordBytes& h0 = records_[kH0];
  h0[21] = pitch;
  h0[24] = pitch;
  h0[27] = twoMm;
  h0[31] = twoMm;
  h0[26] = UnitsByte(0.3175, editorUnit);

  BldRecordBytes& h1 = records_[kH1];
  // Whole numbers stored as six-byte reals: unit 0.0254 gives 100, 50 and 25. Unlike the pad
  // pitch, these may become 0 at a coarse unit.
  At(h1, 11).Real(ToUnits(2.54, editorUnit));
  At(h1, 17).Real(ToUnits(1.27, editorUnit));
  At(h1, 25).Real(ToUnits(0.635, editorUnit));

  BldRecordBytes& h3 = records_[kH3];
  h3[12] = pitch;
  h3[15] = pitch;
  // Derived from the byte just written, so it must follow it. The division drops the remainder: a
  // pitch of 25 gives 12.
  h3[16] = static_cast<std::uint8_t>(h3[15] / 2);
  // These three fields are 16 bits wide, so the pitch also fills a high byte, which is 0.
  At(h3, 22).Word(pitch);
  At(h3, 32).Word(pitch);
  At(h3, 34).Word(pitch);
}

// The zoom is stored twice and both places must agree; Zoom() reads just the first.
void TBldHeader::SetZoom(std::int16_t zoom) {
  At(records_[kH0], kZoomOffset).Integer(zoom);
  At(records_[kH0], kZoomCopyOffset).Integer(zoom);
}

void TBldHeader::SetDate(const BldDate& date) {
  // Both places receive the same date. Each takes five words, ten bytes, so the second starts
  // right where the first ends.
  for (std::size_t offset : {std::size_t{15}, std::size_t{25}}) {
    RecordWriter out = At(records_[kH4], offset);
    out.Word(date.Year);
    // The day comes before the month, unlike the order of the fields in BldDate.
    out.Word(date.Day);
    out.Word(date.Month);
    out.Word(date.Hour);
    out.Word(date.Minute);
  }
}

// The value has been through the 48-bit format, so it can differ in its last digits from the
// double given to SetEditorUnit.
double TBldHeader::EditorUnit() const { return DecodeReal48(records_[kH0].data() + kEditorUnitOffset); }

std::int16_t TBldHeader::Zoom() const {
  return RecordReader(std::span(records_[kH0]).subspan(kZoomOffset)).Integer();
}

}  // namespace kovran
