// A reader of BLD drawing files for the tests: records back into kinds and fields, read
// by their byte offsets independently of the writer's own codec.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovran::test {

/// One 37-byte record with little-endian field access by offset.
struct BldRawRecord {
  std::array<std::uint8_t, 37> Bytes{};

  std::uint8_t Byte(std::size_t offset) const { return Bytes.at(offset); }
  std::uint16_t Word(std::size_t offset) const;
  std::int16_t Int(std::size_t offset) const;
  double Real(std::size_t offset) const;  // six-byte real
};

/// An element record in meaning. Lengths are editor units, angles degrees; a field
/// that the kind does not have is 0.
struct BldItem {
  std::string Kind;  // "round", "square", "arc", "line", "rect", "octagon", "oval", or "kind N"
  int X = 0, Y = 0;  // centre (pads, arcs), start (line), lower-left corner (rect)
  int Layer = 0;
  int Rotation = 0;  // ovals
  int Size = 0;      // round: outer diameter; square: edge; octagon: across; oval: width
  int Hole = 0;      // round
  int Start = 0, End = 0, RadiusX = 0, RadiusY = 0;  // arc
  int EndX = 0, EndY = 0;                            // line
  int Width = 0;                                     // line and arc: line width; rect: width in X
  int Height = 0;                                    // rect
  int Straight = 0;                                  // oval
  int LineFlag = 0;                                  // rect: 1 made from a line
  /// Offsets of bytes that are not 0 although the kind has no field there.
  std::vector<std::size_t> StrayBytes;
};

/// The computed fields of the five header records.
struct BldHeaderView {
  int Zoom = 0, ZoomCopy = 0;  // H0 2 and 16
  double EditorUnit = 0.0;     // H0 10
  int H0Pitch21 = 0, H0Pitch24 = 0, H0Grid26 = 0, H0Two27 = 0, H0Two31 = 0;
  double H1Grid11 = 0.0, H1Grid17 = 0.0, H1Grid25 = 0.0;
  int H3At12 = 0, H3At15 = 0, H3At16 = 0, H3At22 = 0, H3At32 = 0, H3At34 = 0;
  std::array<int, 5> Date{}, DateCopy{};  // year, day, month, hour, minute
};

struct BldFile {
  std::vector<BldRawRecord> Records;  // every whole record, headers included
  std::size_t TrailingBytes = 0;      // bytes after the last whole record
  BldHeaderView Header;               // valid when there are five records or more
  std::vector<BldItem> Items;         // the records after the five headers
  /// Empty when the file has whole records only and five header records, the last four
  /// of kinds 17, 18, 19, 21 in this order; else what is wrong.
  std::string Problem;
};

BldFile ParseBld(std::string_view bytes);
/// Reads the file; a missing file gives Problem "cannot read".
BldFile ReadBldFile(const std::string& path);

/// One line: the kind and its fields, e.g. "round (10,20) L1 d=50 hole=0".
std::string Describe(const BldItem& item);
/// Every element as Describe gives it, one line each.
std::string DumpItems(const BldFile& file);

}  // namespace kovran::test
