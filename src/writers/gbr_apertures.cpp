/*
 * Hands out D-codes for apertures and writes each definition when it is first needed. A standard
 * aperture is looked up by the last key, then by all known keys, then by its definition text, so
 * that only new text takes a number from next_. A composite becomes a macro first, its outlines
 * turned into closed point lists by OutlinePoints, and then an aperture that names the macro.
 */
#include "writers/gbr_apertures.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "writers/gbr_stream.h"

namespace kovran {

namespace {

// The most points (the first again at the end included) of one outline primitive: gerbv
// keeps no more parameters of a primitive than 102.
constexpr std::size_t kMaxOutlinePoints = 48;

// One arc ending exactly where it starts, compared without tolerance; the centre and radius are
// written only when this returns true.
bool IsDisc(const Outline& outline, double& cx, double& cy, double& radius) {
  if (outline.Segments.size() != 1 || !outline.Segments[0].Arc) return false;
  const OutlineSegment& s = outline.Segments[0];
  if (s.X != outline.StartX || s.Y != outline.StartY) return false;
  cx = s.CX;
  cy = s.CY;
  radius = std::hypot(outline.StartX - cx, outline.StartY - cy);
  return true;
}

}  // namespace

// The multiplier keeps equal sizes apart: with a plain XOR, A and B of a square would cancel and
// leave only Kind.
std::size_t GbrApertureKeyHash::operator()(const GbrApertureKey& k) const {
  const std::size_t a = std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(k.A));
  const std::size_t b = std::hash<std::uint64_t>{}(std::bit_cast<std::uint64_t>(k.B));
  return a ^ (b * 0x9E3779B97F4A7C15ULL) ^ static_cast<std::size_t>(k.Kind);
}

// Different keys can meet here: a circle's body leaves out B, so two circle keys that differ only
// in B share one code.
int GbrApertures::Define(GbrStatements& out, const std::string& body) {
  const auto found = byBody_.find(body);
  if (found != byBody_.end()) return found->second;
  const int code = next_++;
  out.Line("%ADD" + std::to_string(code) + body + "*%");
  byBody_.emplace(body, code);
  return code;
}

int GbrApertures::Standard(GbrStatements& out, GbrTemplate kind, double a, double b) {
  const Key key{kind, a, b};
  // Tracks and pads mostly come in runs of one aperture.
  if (key == lastKey_) return lastCode_;
  // Codes start at 10, so 0 can stand for an unknown key.
  if (const int known = byKey_.Find(key); known != 0) {
    lastKey_ = key;
    lastCode_ = known;
    return lastCode_;
  }
  std::string body;
  switch (kind) {
    case GbrTemplate::Circle:
      body = "C," + format_.Decimal(a);
      break;
    case GbrTemplate::Rectangle:
      body = "R," + format_.Decimal(a) + "X" + format_.Decimal(b);
      break;
    case GbrTemplate::Obround:
      body = "O," + format_.Decimal(a) + "X" + format_.Decimal(b);
      break;
    case GbrTemplate::Octagon:
      body = "P," + format_.Decimal(a) + "X8X22.5";
      break;
    case GbrTemplate::Ring:
      body = "C," + format_.Decimal(a) + "X" + format_.Decimal(b);
      break;
  }
  const int code = Define(out, body);
  byKey_.codes_.emplace(key, code);
  lastKey_ = key;
  lastCode_ = code;
  return code;
}

int GbrApertures::Composite(GbrStatements& out, const CompositeShape& shape) {
  // The D-code alone is the key; a different shape under a known D-code would get the first one's
  // macro.
  const auto found = byShape_.find(shape.DCode);
  if (found != byShape_.end()) return found->second;
  // Define below takes this same number, as the name is new to byBody_: with next_ at 10, macro
  // KV10 becomes aperture 10.
  const std::string name = "KV" + std::to_string(next_);
  std::string macro = "%AM" + name + "*";
  for (const ShapePart& part : shape.Parts) {
    const char* exposure = part.Exposed ? "1," : "0,";
    double cx = 0.0;
    double cy = 0.0;
    double radius = 0.0;
    if (IsDisc(part.Area, cx, cy, radius)) {
      macro += "\r\n1," + std::string(exposure) + format_.Decimal(2.0 * radius) + "," + format_.Decimal(cx) +
               "," + format_.Decimal(cy) + "*";
      continue;
    }
    const std::vector<std::pair<double, double>> points = OutlinePoints(part.Area, 0.5, kMaxOutlinePoints);
    if (points.size() < 4) continue;  // fewer than three corners: nothing to fill
    // The count leaves out the repeated first point: a triangle has four points and states 3.
    macro += "\r\n4," + std::string(exposure) + std::to_string(points.size() - 1);
    for (const auto& [x, y] : points) macro += "," + format_.Decimal(x) + "," + format_.Decimal(y);
    macro += ",0*";
  }
  macro += "%";
  // The macro has to stand before the %ADD statement that names it.
  out.Line(macro);
  const int code = Define(out, name);
  byShape_.emplace(shape.DCode, code);
  return code;
}

namespace {

std::vector<std::pair<double, double>> PointsWithin(const Outline& outline, double tolerance) {
  std::vector<std::pair<double, double>> points{{outline.StartX, outline.StartY}};
  double x = outline.StartX;
  double y = outline.StartY;
  for (const OutlineSegment& s : outline.Segments) {
    if (s.Arc) {
      const double radius = std::hypot(x - s.CX, y - s.CY);
      const double a1 = std::atan2(y - s.CY, x - s.CX);
      const double a2 = std::atan2(s.Y - s.CY, s.X - s.CX);
      // Measured in the direction of travel: from 90° to 0° is 90° clockwise, but -90°
      // counterclockwise, which the loop turns into 270°.
      double sweep = s.Clockwise ? a1 - a2 : a2 - a1;
      while (sweep <= 0.0) sweep += 2.0 * std::numbers::pi;
      if (s.X == x && s.Y == y) sweep = 2.0 * std::numbers::pi;
      // A chord of angle t lies r(1 − cos(t/2)) from its arc.
      const double step = radius > tolerance ? 2.0 * std::acos(1.0 - tolerance / radius) : sweep;
      // With radius 100 and tolerance 0.5 the step is about 0.2 rad, so a quarter circle takes 8
      // chords: 7 points between and the segment's own end.
      const double chords = std::max(1.0, std::ceil(sweep / step));
      for (double k = 1; k < chords; ++k) {
        const double a = a1 + (s.Clockwise ? -1.0 : 1.0) * sweep * k / chords;
        points.emplace_back(s.CX + radius * std::cos(a), s.CY + radius * std::sin(a));
      }
    }
    // The stated end is used, not one computed from the angle, so rounding cannot open a gap to
    // the next segment.
    points.emplace_back(s.X, s.Y);
    x = s.X;
    y = s.Y;
  }
  if (points.back() != points.front()) points.push_back(points.front());
  return points;
}

}  // namespace

std::vector<std::pair<double, double>> OutlinePoints(const Outline& outline, double tolerance,
                                                     std::size_t maxPoints) {
  std::vector<std::pair<double, double>> points = PointsWithin(outline, tolerance);
  // Coarser chords until the points fit, as far as the straight pieces allow.
  for (int i = 0; i < 60 && points.size() > maxPoints; ++i) {
    // A full circle of radius 1000 at 0.5 gives 101 points; four rounds raise the tolerance to
    // about 2.53 and leave 46, within a limit of 48.
    tolerance *= 1.5;
    points = PointsWithin(outline, tolerance);
  }
  return points;
}

// A closed outline of 47 straight segments has 48 points, just within the limit.
bool ExactAsMacro(const CompositeShape& shape) {
  return std::all_of(shape.Parts.begin(), shape.Parts.end(), [](const ShapePart& part) {
    double cx = 0.0;
    double cy = 0.0;
    double radius = 0.0;
    if (IsDisc(part.Area, cx, cy, radius)) return true;
    const auto& segments = part.Area.Segments;
    return segments.size() < kMaxOutlinePoints &&
           std::none_of(segments.begin(), segments.end(), [](const OutlineSegment& s) { return s.Arc; });
  });
}

}  // namespace kovran
