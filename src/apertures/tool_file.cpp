/*
 * Converts TOOL text files into tables of binary aperture records, and writes such a table back as
 * listing text. Both readers hand a line parser to ReadTool, which owns the files, the loop and
 * the success rule, so a parser only decides whether a line yields a record. ConvertToolFile runs
 * one reader and turns to the other when the first returns false. Records hold millimetres: the
 * parsers scale on the way in, and ListingLine scales back to inches on the way out.
 */
#include "apertures/tool_file.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "apertures/tool_fields.h"
#include "apertures/tool_io.h"
#include "core/cp437.h"
#include "core/number_text.h"
#include "platform/os/dos_files.h"
#include "platform/os/regular_file.h"
#include "settings/settings.h"

namespace kovran {

namespace {

constexpr std::size_t kListingLineLimit = 80;  // characters of a listing line that count
constexpr double kSquareTolerance = 0.00001;   // inch in the listing dialect, mm in the numbered one
constexpr long long kFirstDCode = 10;
constexpr long long kLastDCode = 999;

// A rectangle of two equal sizes is a square; only rectangles and ovals keep SizeY.
void Normalise(TAperture& rec) {
  // Sizes 0.050000 and 0.050004 differ by 0.000004, so the record becomes a square that keeps
  // SizeX.
  if (rec.Shape == ApertureShape::Rectangle && std::fabs(rec.SizeX - rec.SizeY) < kSquareTolerance) {
    rec.Shape = ApertureShape::Square;
    rec.SizeY = 0.0;
  } else if (!HasSizeY(rec.Shape)) {
    rec.SizeY = 0.0;
  }
}

ApertureShape ShapeOfToolNumber(long long n) {
  switch (n) {
    case 2:
      return ApertureShape::Rectangle;
    case 4:
      return ApertureShape::Oval;
    default:
      return ApertureShape::Round;  // 1 and 3 are round, as is every other number
  }
}

// One line of the listing dialect; false when the line yields no record.
bool ParseListingLine(std::string_view line, unsigned ovalMark, TAperture& rec) {
  const std::string text = NormaliseToolLine(line.substr(0, kListingLineLimit));
  if (!IsToolDataLine(text)) return false;
  const ToolFields fields(text);
  if (!ParseToolReal(fields.Field(1), rec.SizeY)) return false;
  if (!ParseToolReal(fields.Field(2), rec.SizeX)) return false;
  const std::string_view type = fields.Field(3);
  // Fields keep their trailing blanks, so "R " has size 2 and drops the whole line.
  if (type.size() != 1) return false;
  rec.Shape = ShapeOfToolLetter(type[0], ovalMark);
  const std::string_view tool = fields.Field(4);
  if (tool.empty() || tool[0] != 'D') return false;
  rec.Name = Cp437ToUtf8(tool.substr(0, 10));  // the line is code page 437 text
  long long dCode = 0;
  // The whole rest behind the D must be a number: "D20" gives 20, "D20A" is refused. The range
  // check comes before the cast, so the value fits 16 bits.
  if (!ParseToolInteger(tool.substr(1), dCode) || dCode < kFirstDCode || dCode > kLastDCode) return false;
  rec.DCode = static_cast<std::int16_t>(dCode);
  // Must run before the scaling, since the tolerance is in inches here: a difference of 0.000005
  // inch passes, but as 0.000127 mm it would not.
  Normalise(rec);
  rec.SizeX *= kMmPerInch;
  rec.SizeY *= kMmPerInch;
  return true;
}

// One aperture line of the numbered dialect, its sizes in mm as if they were mil (the
// divisor is applied by the caller); false when a field is invalid.
bool ParseNumberedLine(const std::string& text, TAperture& rec, long long& dCode) {
  const ToolFields fields(text);
  long long toolNumber = 0;
  if (!ParseToolInteger(fields.Field(1), toolNumber)) return false;
  dCode = ToolNumberToDCode(toolNumber);
  rec.Name = "D" + std::to_string(dCode);
  if (!ParseToolReal(fields.Field(2), rec.SizeX)) return false;
  if (!ParseToolReal(fields.Field(3), rec.SizeY)) return false;
  long long shapeNumber = 0;
  // Fields 4 to 6 are not looked at. A line with fewer than seven fields gives an empty text here,
  // which is no valid integer, so it yields no record.
  if (!ParseToolInteger(fields.Field(7), shapeNumber)) return false;
  rec.Shape = ShapeOfToolNumber(shapeNumber);
  rec.SizeX = rec.SizeX * kMmPerInch / 1000.0;
  rec.SizeY = rec.SizeY * kMmPerInch / 1000.0;
  Normalise(rec);
  return true;
}

// The two readers share their file handling: create the table, open the TOOL file,
// hand every line to `perLine` and append what it yields.
template <typename PerLine>
bool ReadTool(std::string_view toolName, std::string_view tableName, PerLine perLine) {
  // Has to precede Create, which empties an existing table file.
  if (SameFile(toolName, tableName)) return false;
  ToolOutput table;
  if (!table.Create(tableName, false)) return false;
  ToolLineReader tool;
  if (!tool.Open(toolName)) {
    table.Close();
    return false;
  }
  long count = 0;
  std::string line;
  while (tool.Next(line)) {
    // A new record for each line keeps values of a half-parsed, rejected line out of the next one.
    TAperture rec;
    if (!perLine(line, rec)) continue;
    if (!table.Write(rec.Encode())) break;
    ++count;
  }
  const bool closed = table.Close();
  // A run without records counts as failure even when no file operation failed; ConvertToolFile
  // relies on this to try the other dialect. A failed Write needs no flag here, since Close
  // reports it.
  return closed && !tool.Failed() && count > 0;
}

// The name's first five characters, cut before the first non-digit behind its first one.
std::string ToolText(const Cp437String<10>& name) {
  // "D20A" gives "D20", and "D123456" gives "D1234" because the cut to five comes first. An empty
  // name gives an empty text.
  const std::string text = Cut(name.Str(), 5);
  std::size_t end = Cut(text, 1).size();
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return text.substr(0, end);
}

std::string ListingLine(const TAperture& rec, unsigned ovalMark) {
  // Shapes without a SizeY of their own print SizeX in both columns: a round of 1.27 mm gives 0.05
  // inch twice.
  const double ver = HasSizeY(rec.Shape) ? rec.SizeY : rec.SizeX;
  const double hor = rec.SizeX;
  return FixedText(ver / kMmPerInch, 6, 3) + "," + FixedText(hor / kMmPerInch, 6, 3) + ",  " +
         ToolLetterOfShape(rec.Shape, ovalMark) + ",  " + ToolText(rec.Name);
}

// OvalMark 1 makes O the letter of ovals; every other value reads and writes as 0.
bool WriteHeader(ToolOutput& out, unsigned ovalMark) {
  std::string header;
  const auto line = [&header](std::string_view text) {
    header += text;
    header += "\r\n";
  };
  line("VANTORELLE 2.15 BLENDEN-TABELLE");
  line("Abkürzungen : C = Circle");
  line("              L = Line");
  line("              R = Rectangle");
  line("              S = Square");
  line(ovalMark == 1 ? "              O = Oval" : "              O = Octagon");
  line("              I = Isolation");
  line("              P = Passer");
  line("              T = Thermal");
  if (ovalMark != 1) {
    line("              V = oVal");
    line("");
  }
  line("Größen in INCH !");
  line("{ Datum / Uhrzeit  - " + DateTimeText() + " }");
  line("");
  line("");
  line("");
  line("   Ver    Hor Type Tool");
  line("");
  line("");
  return out.Write(Utf8ToCp437(header));
}

}  // namespace

ApertureShape ShapeOfToolLetter(char letter, unsigned ovalMark) {
  switch (letter) {
    case 'R':
      return ApertureShape::Rectangle;
    case 'S':
      return ApertureShape::Square;
    case 'I':
      return ApertureShape::Isolation;
    case 'P':
      return ApertureShape::Passer;
    case 'T':
      return ApertureShape::Thermal;
    case 'V':
      return ApertureShape::Oval;
    case 'O':
      return ovalMark == 1 ? ApertureShape::Oval : ApertureShape::Octagon;
    default:
      return ApertureShape::Round;  // C, L for line, and every other letter
  }
}

// Not an exact inverse of ShapeOfToolLetter. A square goes out as R and becomes a square again on
// reading through its equal sizes; an octagon under mark 1 goes out as C and reads back as round.
char ToolLetterOfShape(ApertureShape shape, unsigned ovalMark) {
  switch (shape) {
    case ApertureShape::Octagon:
      return ovalMark == 1 ? 'C' : 'O';
    case ApertureShape::Square:
    case ApertureShape::Rectangle:
      return 'R';
    case ApertureShape::Passer:
      return 'P';
    case ApertureShape::Isolation:
      return 'I';
    case ApertureShape::Thermal:
      return 'T';
    case ApertureShape::Oval:
      return ovalMark == 1 ? 'O' : 'V';
    default:
      return 'C';  // Round and every unknown code
  }
}

// Results outside 10 to 999 are refused by ReadToolNumbered: 0 gives 9 and is dropped, 990 gives
// 999 and is the highest number accepted.
long long ToolNumberToDCode(long long n) {
  if (n >= 1 && n <= 10) return n + 9;
  if (n == 11 || n == 12) return n + 59;
  if (n >= 13 && n <= 22) return n + 7;
  if (n == 23 || n == 24) return n + 49;
  if (n == 25) return 30;
  return n + 9;
}

bool ReadToolListing(std::string_view toolName, std::string_view tableName) {
  const unsigned ovalMark = Settings.OvalMark;
  return ReadTool(toolName, tableName, [ovalMark](const std::string& line, TAperture& rec) {
    return ParseListingLine(line, ovalMark, rec);
  });
}

bool ReadToolNumbered(std::string_view toolName, std::string_view tableName) {
  // Captured by reference, so a unit line holds for the lines after it and not for those already
  // written.
  long long divisor = 1000;  // sizes in mil until a unit line says otherwise
  return ReadTool(toolName, tableName, [&divisor](const std::string& line, TAperture& rec) {
    const std::string text = NormaliseToolLine(line);
    if (!IsToolDataLine(text)) {
      ParseUnitDivisor(text, divisor);
      return false;
    }
    long long dCode = 0;
    if (!ParseNumberedLine(text, rec, dCode) || dCode < kFirstDCode || dCode > kLastDCode) return false;
    rec.DCode = static_cast<std::int16_t>(dCode);
    // ParseNumberedLine has divided by 1000, which is undone here: size 5 with divisor 100 goes
    // from 0.127 mm to 1.27 mm, which is 5/100 inch.
    rec.SizeX = rec.SizeX * 1000.0 / static_cast<double>(divisor);
    rec.SizeY = rec.SizeY * 1000.0 / static_cast<double>(divisor);
    return true;
  });
}

bool ConvertToolFile(std::string_view toolName, std::string_view tableName) {
  if (!FileExists(toolName)) return false;
  // The second reader creates the table anew, so records from a failed first run do not mix with
  // its own.
  if (Settings.ToolFormat == 2)
    return ReadToolNumbered(toolName, tableName) || ReadToolListing(toolName, tableName);
  return ReadToolListing(toolName, tableName) || ReadToolNumbered(toolName, tableName);
}

bool WriteToolFile(std::string_view tableName, std::string_view toolName) {
  if (SameFile(tableName, toolName)) return false;
  const unsigned ovalMark = Settings.OvalMark;
  ToolOutput out;
  if (!out.Create(toolName, true)) return false;
  if (!WriteHeader(out, ovalMark)) {
    out.Close();
    return false;
  }
  std::FILE* table = nullptr;
  if (tableName.find('\0') == std::string_view::npos) table = OpenRegularStream(std::string(tableName));
  if (table == nullptr) {
    out.Close();
    return false;
  }
  bool ok = true;
  for (;;) {
    TAperture::Record bytes{};
    // An empty table leaves the loop on its first pass with got 0; the TOOL file then holds the
    // header alone, which counts as success.
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), table);
    if (got != bytes.size()) {
      ok = got == 0 && std::ferror(table) == 0;  // a short last record is a read error
      break;
    }
    if (!out.WriteLine(Utf8ToCp437(ListingLine(TAperture::Decode(bytes), ovalMark)))) {
      ok = false;
      break;
    }
  }
  std::fclose(table);
  // Close stands first so that it runs even when ok is false.
  return out.Close() && ok;
}

std::string DateTimeText(const std::tm& time) {
  static constexpr const char* kMonths[12] = {"JAN", "FEB", "MÄR", "APR", "MAI", "JUN",
                                              "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ"};
  // A month outside 0 to 11 would index past the table, so it falls back to the first entry.
  const int month = time.tm_mon >= 0 && time.tm_mon < 12 ? time.tm_mon : 0;
  char clock[32];
  std::snprintf(clock, sizeof clock, "    %02d:%02d:%02d", time.tm_hour, time.tm_min, time.tm_sec);
  char day[16];
  std::snprintf(day, sizeof day, "%3d", time.tm_mday);
  return std::string(day) + "-" + kMonths[month] + "-" + std::to_string(1900LL + time.tm_year) + clock;
}

std::string DateTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateTimeText(local);
}

}  // namespace kovran
