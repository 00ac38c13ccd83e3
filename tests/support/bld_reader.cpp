// BLD reader for the tests: the documented offsets of every record kind.
#include "bld_reader.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <utility>

#include "core/real48.h"

namespace kovran::test {

namespace {

// Must stay equal to the size of the Bytes array in BldRawRecord, because ParseBld fills that
// array with unchecked indexing up to this count.
constexpr std::size_t kRecordSize = 37;
constexpr std::size_t kHeaderCount = 5;
// H0 has no kind byte (its editor unit covers offset 10); H1 to H4 have these.
constexpr std::uint8_t kHeaderKinds[kHeaderCount] = {0x00, 0x11, 0x12, 0x13, 0x15};

/// Marks the bytes of the 16-bit fields at `offsets` (and the byte fields at `bytes`).
struct Layout {
  // One flag per byte of a record; whatever is still false after the kind's fields are marked must
  // be 0 in the file, or it is reported as stray.
  std::array<bool, kRecordSize> used{};
  Layout& Words(std::initializer_list<std::size_t> offsets) {
    for (std::size_t o : offsets) used.at(o) = used.at(o + 1) = true;
    return *this;
  }
  Layout& Bytes(std::initializer_list<std::size_t> offsets) {
    for (std::size_t o : offsets) used.at(o) = true;
    return *this;
  }
};

// The kind byte at offset 10 decides how the bytes from 11 on are read. Each known case must mark
// exactly the offsets it reads: a field read but not marked would show up in StrayBytes as soon as
// it is not 0.
BldItem DecodeItem(const BldRawRecord& r) {
  BldItem item;
  item.X = r.Int(2);
  item.Y = r.Int(4);
  item.Layer = r.Byte(6);
  Layout layout;
  layout.Words({2, 4}).Bytes({6, 10});
  const std::uint8_t kind = r.Byte(10);
  switch (kind) {
    case 0:
      item.Kind = "round";
      item.Size = r.Int(11);
      item.Hole = r.Int(13);
      layout.Words({11, 13});
      break;
    // The edge is at 13, not at 11 as for round pads and octagons, so anything in bytes 11 and 12
    // counts as stray.
    case 1:
      item.Kind = "square";
      item.Size = r.Int(13);
      layout.Words({13});
      break;
    case 2:
      item.Kind = "arc";
      item.Start = r.Int(11);
      item.End = r.Int(13);
      item.RadiusX = r.Int(15);
      item.RadiusY = r.Int(17);
      item.Width = r.Int(20);
      layout.Words({11, 13, 15, 17, 20});
      break;
    case 3:
      item.Kind = "line";
      item.EndX = r.Int(11);
      item.EndY = r.Int(13);
      item.Width = r.Int(15);
      layout.Words({11, 13, 15});
      break;
    case 4:
      item.Kind = "rect";
      item.LineFlag = r.Byte(13);
      item.Width = r.Int(14);
      item.Height = r.Int(16);
      layout.Bytes({13}).Words({14, 16});
      break;
    case 8:
      item.Kind = "octagon";
      item.Size = r.Int(11);
      layout.Words({11});
      break;
    case 9:
      item.Kind = "oval";
      item.Rotation = r.Int(7);
      item.Size = r.Int(11);
      item.Straight = r.Int(33);
      layout.Words({7, 11, 33});
      break;
    default:
      item.Kind = "kind " + std::to_string(kind);
      // With no known layout nothing can be called stray, so all bytes are marked and only the
      // Kind text, such as "kind 7", shows the problem.
      layout.used.fill(true);
      break;
  }
  // Bytes 0 and 1 belong to no known kind's layout, so they are checked too. A line uses 2 to 6
  // and 10 to 16; a 3 in its byte 17 gives StrayBytes {17}.
  for (std::size_t i = 0; i < kRecordSize; ++i) {
    if (!layout.used[i] && r.Bytes[i] != 0) item.StrayBytes.push_back(i);
  }
  return item;
}

// Indexes the records unchecked, so the caller must have at least five; ParseBld makes sure of
// that first.
BldHeaderView DecodeHeader(const std::vector<BldRawRecord>& records) {
  BldHeaderView h;
  const BldRawRecord& h0 = records[0];
  const BldRawRecord& h1 = records[1];
  const BldRawRecord& h3 = records[3];
  const BldRawRecord& h4 = records[4];
  h.Zoom = h0.Int(2);
  h.ZoomCopy = h0.Int(16);
  h.EditorUnit = h0.Real(10);
  h.H0Pitch21 = h0.Byte(21);
  h.H0Pitch24 = h0.Byte(24);
  h.H0Grid26 = h0.Byte(26);
  h.H0Two27 = h0.Byte(27);
  h.H0Two31 = h0.Byte(31);
  h.H1Grid11 = h1.Real(11);
  h.H1Grid17 = h1.Real(17);
  h.H1Grid25 = h1.Real(25);
  h.H3At12 = h3.Byte(12);
  h.H3At15 = h3.Byte(15);
  h.H3At16 = h3.Byte(16);
  h.H3At22 = h3.Word(22);
  h.H3At32 = h3.Word(32);
  h.H3At34 = h3.Word(34);
  // Five consecutive words each: the date takes bytes 15 to 24, its copy bytes 25 to 34.
  for (std::size_t i = 0; i < 5; ++i) {
    h.Date[i] = h4.Word(15 + 2 * i);
    h.DateCopy[i] = h4.Word(25 + 2 * i);
  }
  return h;
}

}  // namespace

std::uint16_t BldRawRecord::Word(std::size_t offset) const {
  // Low byte first: 0x34 followed by 0x12 gives 0x1234. The last valid offset is 35; beyond that
  // at() throws.
  return static_cast<std::uint16_t>(Bytes.at(offset) | (Bytes.at(offset + 1) << 8));
}

// Reinterprets the word as two's complement, so the bytes FF FF give -1 instead of 65535.
std::int16_t BldRawRecord::Int(std::size_t offset) const { return static_cast<std::int16_t>(Word(offset)); }

// DecodeReal48 gets a bare pointer, so the at() on the sixth byte is the bounds check: offsets
// above 31 throw before anything is decoded.
double BldRawRecord::Real(std::size_t offset) const {
  (void)Bytes.at(offset + 5);
  return DecodeReal48(Bytes.data() + offset);
}

// Cuts the input into whole records first: 190 bytes give 5 records and 5 trailing bytes, which
// are noted in Problem without stopping the decoding.
BldFile ParseBld(std::string_view bytes) {
  BldFile file;
  const std::size_t whole = bytes.size() / kRecordSize;
  file.TrailingBytes = bytes.size() % kRecordSize;
  for (std::size_t i = 0; i < whole; ++i) {
    BldRawRecord record;
    for (std::size_t b = 0; b < kRecordSize; ++b)
      record.Bytes[b] = static_cast<std::uint8_t>(bytes[i * kRecordSize + b]);
    file.Records.push_back(record);
  }
  std::ostringstream problem;
  if (file.TrailingBytes != 0) problem << file.TrailingBytes << " bytes after the last whole record; ";
  // Too few records leave Header at zeros and Items empty, though Records keeps what was there.
  if (whole < kHeaderCount) {
    problem << "only " << whole << " records";
  } else {
    for (std::size_t i = 1; i < kHeaderCount; ++i) {
      if (file.Records[i].Byte(10) != kHeaderKinds[i]) {
        // A wrong kind is only noted; the header and items are decoded all the same. The int{}
        // makes the byte print as a number, not as a character.
        problem << "header " << i << " has kind " << int{file.Records[i].Byte(10)} << "; ";
      }
    }
    file.Header = DecodeHeader(file.Records);
    for (std::size_t i = kHeaderCount; i < whole; ++i) file.Items.push_back(DecodeItem(file.Records[i]));
  }
  file.Problem = problem.str();
  return file;
}

BldFile ReadBldFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    BldFile file;
    file.Problem = "cannot read";
    return file;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseBld(bytes);
}

// Branches on the Kind texts DecodeItem sets, so the spellings must agree. An unknown kind prints
// only its name, position and layer.
std::string Describe(const BldItem& item) {
  std::ostringstream out;
  out << item.Kind << " (" << item.X << "," << item.Y << ") L" << item.Layer;
  if (item.Kind == "round") {
    out << " d=" << item.Size << " hole=" << item.Hole;
  } else if (item.Kind == "square" || item.Kind == "octagon") {
    out << " size=" << item.Size;
  } else if (item.Kind == "arc") {
    out << " " << item.Start << ".." << item.End << " r=" << item.RadiusX << "/" << item.RadiusY
        << " w=" << item.Width;
  } else if (item.Kind == "line") {
    out << " to (" << item.EndX << "," << item.EndY << ") w=" << item.Width;
  } else if (item.Kind == "rect") {
    out << " " << item.Width << "x" << item.Height << " flag=" << item.LineFlag;
  } else if (item.Kind == "oval") {
    out << " w=" << item.Size << " straight=" << item.Straight << " rot=" << item.Rotation;
  }
  if (!item.StrayBytes.empty()) {
    out << " stray@";
    // The offsets are joined by commas, giving for example "stray@17,18".
    for (std::size_t i = 0; i < item.StrayBytes.size(); ++i) out << (i ? "," : "") << item.StrayBytes[i];
  }
  return out.str();
}

std::string DumpItems(const BldFile& file) {
  std::string out;
  for (const BldItem& item : file.Items) out += Describe(item) + "\n";
  return out;
}

}  // namespace kovran::test
