/*
 * Turns the text of aperture and macro definitions into finished apertures in millimetres. Define
 * splits a block into code, name and numbers, builds the outline parts, measures their extent, and
 * derives the list record from both before it stores anything, so a refused block leaves the
 * dictionary unchanged. A macro is expanded while its aperture is defined, so it must be read
 * first, and a later macro of that name doesn't alter apertures already stored.
 */
#include "gerber/x_apertures.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "gerber/x_format.h"

namespace kovran {

namespace {

// Splits at each X and runs one step past the end to take the last number. Empty text gives no
// values, but an empty field, as in "1XX2" or "1X", fails.
bool ReadNumbers(std::string_view text, std::vector<double>& values) {
  values.clear();
  if (text.empty()) return true;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= text.size(); ++k) {
    if (k < text.size() && text[k] != 'X') continue;
    double v = 0.0;
    const char* first = text.data() + start;
    const char* last = text.data() + k;
    // from_chars takes no leading plus, so it is skipped here.
    if (first < last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::fixed);
    // The limit is checked before scaling: divided by 25.4, it still holds after an inch value
    // becomes millimetres. The negated comparison also refuses NaN.
    if (first == last || ec != std::errc() || end != last || !(std::fabs(v) <= kMaxExtendedMm / 25.4))
      return false;
    values.push_back(v);
    start = k + 1;
  }
  return true;
}

// The unexposed part must follow the solid one it is cut from.
void AddHole(XAperture& a) {
  if (a.Hole > 0.0) a.Shape.Parts.push_back({false, CircleOutline(0.0, 0.0, a.Hole)});
}

// Needs Extent already set, since a macro has no sizes of its own. A polygon is listed as round
// with its outer diameter.
void SetRecord(XAperture& a, std::int16_t code) {
  TAperture& r = a.Record;
  r.Name = ApertureName(code);
  r.DCode = code;
  r.SizeX = a.SizeX;
  switch (a.Kind) {
    case XApertureKind::Rectangle:
      r.Shape = a.SizeX == a.SizeY ? ApertureShape::Square : ApertureShape::Rectangle;
      if (r.Shape == ApertureShape::Rectangle) r.SizeY = a.SizeY;
      break;
    case XApertureKind::Obround:
      r.Shape = ApertureShape::Oval;
      r.SizeY = a.SizeY;
      break;
    case XApertureKind::Macro:
      r.SizeX = a.Extent.XMax - a.Extent.XMin;
      r.SizeY = a.Extent.YMax - a.Extent.YMin;
      r.Shape = ApertureShape::Rectangle;
      break;
    default:
      r.Shape = ApertureShape::Round;
      break;
  }
}

std::string ListText(const XAperture& a) {
  std::string text;
  switch (a.Kind) {
    case XApertureKind::Circle:
      text = "Rund";
      break;
    case XApertureKind::Rectangle:
      text = "Rechteck";
      break;
    case XApertureKind::Obround:
      text = "Oval";
      break;
    case XApertureKind::Polygon:
      text = "Polygon";
      break;
    case XApertureKind::Macro:
      return "Makro " + a.Shape.Name;
  }
  return a.Hole > 0.0 ? text + " mit Bohrung" : text;
}

}  // namespace

bool ApertureDictionary::DefineMacro(std::string_view block) {
  ApertureMacro macro;
  if (!ReadMacro(block, macro)) return false;
  macros_.push_back(std::move(macro));
  return true;
}

bool ApertureDictionary::Define(std::string_view block, double mm) {
  if (block.substr(0, 3) != "ADD" || block.size() < 5 || block.back() != '*') return false;
  std::size_t k = 3;
  std::int32_t code = 0;
  const auto [end, ec] = std::from_chars(block.data() + k, block.data() + block.size(), code);
  if (ec != std::errc() || code < 10 || code > 32767) return false;
  k = static_cast<std::size_t>(end - block.data());
  // For "ADD10C,0.5*" k is 5, which leaves "C,0.5" without the closing star.
  const std::string_view rest = block.substr(k, block.size() - 1 - k);
  const std::size_t comma = rest.find(',');
  const std::string_view name = rest.substr(0, comma);
  std::vector<double> p;
  if (!ReadNumbers(comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1), p))
    return false;
  if (name.empty()) return false;

  XAperture a;
  a.Shape.DCode = static_cast<std::int16_t>(code);
  a.Shape.Name = std::string(name);
  // Negative numbers are refused for one-letter names only; a macro with a longer name may take
  // them as parameters.
  for (double v : p)
    if (name.size() == 1 && v < 0.0) return false;
  if (name == "C") {
    if (p.empty() || p.size() > 2) return false;
    a.SizeX = p[0] * mm;
    a.Hole = p.size() > 1 ? p[1] * mm : 0.0;
    a.Shape.Parts.push_back({true, CircleOutline(0.0, 0.0, a.SizeX)});
  } else if (name == "R" || name == "O") {
    if (p.size() < 2 || p.size() > 3) return false;
    a.Kind = name == "R" ? XApertureKind::Rectangle : XApertureKind::Obround;
    a.SizeX = p[0] * mm;
    a.SizeY = p[1] * mm;
    a.Hole = p.size() > 2 ? p[2] * mm : 0.0;
    a.Shape.Parts.push_back({true, name == "R" ? RectangleOutline(0.0, 0.0, a.SizeX, a.SizeY)
                                               : ObroundOutline(0.0, 0.0, a.SizeX, a.SizeY)});
  } else if (name == "P") {
    // The second number is the count of corners, whole and from 3 to 12. The third is the
    // rotation, so it isn't scaled by mm.
    if (p.size() < 2 || p.size() > 4 || p[1] != std::floor(p[1]) || p[1] < 3 || p[1] > 12) return false;
    a.Kind = XApertureKind::Polygon;
    a.SizeX = p[0] * mm;
    a.Hole = p.size() > 3 ? p[3] * mm : 0.0;
    a.Shape.Parts.push_back(
        {true, RegularPolygonOutline(0.0, 0.0, a.SizeX, static_cast<int>(p[1]), p.size() > 2 ? p[2] : 0.0)});
    a.Composite = true;
  } else {
    const ApertureMacro* macro = nullptr;
    // No break: of several macros with the same name the last one read wins.
    for (const ApertureMacro& m : macros_)
      if (m.Name == name) macro = &m;
    if (macro == nullptr || !ExpandMacro(*macro, p, mm, a.Shape.Parts)) return false;
    a.Kind = XApertureKind::Macro;
    a.Composite = true;
  }
  if (a.Hole > 0.0) {
    AddHole(a);
    a.Composite = true;
  }
  // Only exposed parts count. With none, the extent becomes the flash point itself rather than
  // staying empty.
  for (const ShapePart& part : a.Shape.Parts)
    if (part.Exposed) a.Extent.Add(OutlineBox(part.Area));
  if (a.Extent.Empty()) a.Extent.Add(0.0, 0.0);
  SetRecord(a, static_cast<std::int16_t>(code));
  if (a.Composite) a.ListText = ListText(a);

  // A redefined code gets a new entry and the old one stays; growing a deque at its end moves no
  // element, so pointers from Find remain valid.
  apertures_.push_back(std::move(a));
  index_.Add(static_cast<std::int16_t>(code), apertures_.size() - 1);
  return true;
}

const XAperture* ApertureDictionary::Find(std::int32_t code) const {
  // Checked before narrowing: 65546 would otherwise wrap to 10 and find the wrong aperture.
  if (code < 0 || code > 32767) return nullptr;
  const std::size_t* at = index_.Find(static_cast<std::int16_t>(code));
  return at == nullptr ? nullptr : &apertures_[*at];
}

}  // namespace kovran
