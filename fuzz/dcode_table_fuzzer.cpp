// Fuzz target: any bytes as a D-code table file, loaded as the conversion driver loads
// its table. The table must hold the first record of every name in name order, the
// load must stop at the record limit with its warning and report a damaged last
// record; the table saved and loaded again is the same, and the records the driver
// looks up and merges are those of the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apertures/aperture.h"
#include "apertures/aperture_table.h"
#include "fuzz_support.h"
#include "ui/plain_ui.h"

namespace {

using namespace kovran;
using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kSize = TAperture::kRecordSize;

/// Counts the boxes and keeps the last text; answers as the plain interface does.
class CountingUI : public PlainUserInterface {
 public:
  CountingUI() : PlainUserInterface(fuzz::Nowhere()) {}
  std::uint16_t MessageBox(std::string_view text, MessageKind kind, unsigned buttons) override {
    ++Boxes;
    LastText = text;
    return PlainUserInterface::MessageBox(text, kind, buttons);
  }
  int Boxes = 0;
  std::string LastText;
};

// The key of a record: the text its length byte gives, within the record's 27 bytes
// (a length above 10 reaches into the sizes).
std::string_view KeyText(const Bytes& rec) {
  return {reinterpret_cast<const char*>(rec.data()) + 1, std::min<std::size_t>(rec[0], kSize - 1)};
}

struct Expected {
  std::vector<Bytes> Records;  // in name order
  bool Result = true;
  bool Warned = false;
};

// What a load of `file` with room for `limit` records gives, found without the table:
// the file in whole records, the first of each name kept, byte-wise text order.
Expected Model(std::span<const std::uint8_t> file, std::size_t limit) {
  Expected out;
  for (std::size_t at = 0; at < file.size(); at += kSize) {
    if (out.Records.size() >= limit) {
      out.Warned = true;
      break;
    }
    if (file.size() - at < kSize) {
      out.Result = false;
      break;
    }
    Bytes rec(file.begin() + at, file.begin() + at + kSize);
    const bool known = std::any_of(out.Records.begin(), out.Records.end(),
                                   [&rec](const Bytes& r) { return KeyText(r) == KeyText(rec); });
    if (!known) out.Records.push_back(std::move(rec));
  }
  std::sort(out.Records.begin(), out.Records.end(), [](const Bytes& a, const Bytes& b) {
    return std::lexicographical_compare(
        KeyText(a).begin(), KeyText(a).end(), KeyText(b).begin(), KeyText(b).end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
  });
  return out;
}

std::vector<Bytes> Records(const TApertureTable& table) {
  std::vector<Bytes> records;
  for (std::size_t i = 0; i < table.Count(); ++i)
    records.emplace_back(table.At(i).begin(), table.At(i).end());
  return records;
}

// The record a D-code number selects is found by its name only.
void CheckLookups(const TApertureTable& table) {
  for (std::size_t i = 0; i < table.Count(); ++i) {
    const TAperture rec = table.Get(i);
    const Bytes stored(table.At(i).begin(), table.At(i).end());
    const TAperture::Record encoded = rec.Encode();
    if (Bytes(encoded.begin(), encoded.end()) != fuzz::AfterRoundTrip(stored, {11, 17})) std::abort();
    if (i > 0 && table.Compare(table.At(i - 1), table.At(i)) >= 0) std::abort();
    std::size_t index = 0;
    if (!table.Search(table.At(i), index) || index != i) std::abort();
    if (stored[0] <= 10 && rec.Name.Str() == ApertureName(rec.DCode)) {
      TAperture found;
      if (!table.FindDCode(rec.DCode, found) || found.Encode() != rec.Encode()) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CountingUI ui;
  SetUserInterface(&ui);
  // The first byte, with its top bit set, limits the table to its low four bits'
  // number of records; the rest is the file.
  const std::uint8_t options = size > 0 ? data[0] : 0;
  const std::span<const std::uint8_t> file = size > 0 ? std::span(data + 1, size - 1) : std::span(data, 0);
  const std::size_t limit = (options & 0x80) != 0 ? options & 15u : std::numeric_limits<std::size_t>::max();
  const std::string name = fuzz::WorkDir() + "/KOVRAN.COD";
  fuzz::WriteFile(name, file.data(), file.size());

  ui.Boxes = 0;
  TApertureTable table;
  table.AllocationLimit = limit;
  const bool loaded = table.LoadFromFile(name);
  const Expected expected = Model(file, limit);
  if (loaded != expected.Result || Records(table) != expected.Records) std::abort();
  if (ui.Boxes != (expected.Warned ? 1 : 0)) std::abort();
  if (expected.Warned && ui.LastText != "Datei " + name + " hat zuviele Einträge") std::abort();
  CheckLookups(table);

  // Saved and loaded again: the same records, 27 bytes each, nothing else.
  const std::string copy = fuzz::WorkDir() + "/COPY.COD";
  if (!table.SaveToFile(copy)) std::abort();
  if (fuzz::ReadFile(copy).size() != kSize * table.Count()) std::abort();
  TApertureTable again;
  if (!again.LoadFromFile(copy) || Records(again) != Records(table)) std::abort();

  // The driver's use: every D-code of the file noted as used takes the full record of
  // its name, and merging the used table back changes nothing.
  TApertureTable used;
  bool allDefined = true;
  bool aborted = false;
  std::size_t unknown = 0;
  for (std::size_t i = 0; i < table.Count(); ++i)
    AddUsedAperture(table.Get(i).DCode, used, table, allDefined, aborted);
  for (std::size_t i = 0; i < used.Count(); ++i) {
    TAperture full;
    const TAperture rec = used.Get(i);
    const bool known = table.Find(rec.Name.Str(), full);
    if (known ? full.Encode() != rec.Encode() : !IsUndefined(rec) || allDefined) std::abort();
    unknown += known ? 0 : 1;
  }
  MergeApertures(used, again, aborted);
  if (aborted || again.Count() != table.Count() + unknown) std::abort();
  for (std::size_t i = 0; i < again.Count(); ++i) {
    // A merged record keeps its place; a name that only the used table had is new.
    std::size_t index = 0;
    if (!again.Search(again.At(i), index) || index != i) std::abort();
  }
  SetUserInterface(nullptr);
  return 0;
}
