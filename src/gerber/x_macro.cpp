#include "gerber/x_macro.h"

#include <charconv>
#include <cmath>

#include "gerber/x_expression.h"
#include "gerber/x_format.h"
#include "gerber/x_shapes.h"

namespace kovran {

namespace {

// Outline and polygon vertex counts beyond these are refused: no real pad has them.
constexpr int kMaxOutlinePoints = 100000;
constexpr int kMinPolygonVertices = 3;
constexpr int kMaxPolygonVertices = 12;

// The number of modifiers each primitive takes (the outline's count depends on its points).
int ModifierCount(int code) {
  switch (code) {
    case 1:
      return 4;  // exposure, diameter, centre x, y; rotation optional
    case 2:
    case 20:
      return 7;
    case 21:
    case 22:
      return 6;
    case 5:
      return 6;
    case 7:
      return 6;
    default:
      return -1;
  }
}

std::vector<std::string_view> Split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= text.size(); ++k) {
    if (k == text.size() || text[k] == by) {
      parts.push_back(text.substr(start, k - start));
      start = k + 1;
    }
  }
  return parts;
}

bool ReadStatement(std::string_view text, MacroStatement& stmt) {
  if (text.front() == '$') {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return false;
    const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + eq, stmt.Variable);
    if (ec != std::errc() || end != text.data() + eq || stmt.Variable < 1 ||
        stmt.Variable > static_cast<int>(MacroVariables::kMaxVariable))
      return false;
    stmt.Modifiers.emplace_back(text.substr(eq + 1));
    return true;
  }
  const std::vector<std::string_view> fields = Split(text, ',');
  const auto [end, ec] = std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), stmt.Code);
  if (ec != std::errc() || end != fields[0].data() + fields[0].size()) return false;
  if (stmt.Code != 4 && ModifierCount(stmt.Code) < 0) return false;
  for (std::size_t k = 1; k < fields.size(); ++k) stmt.Modifiers.emplace_back(fields[k]);
  return true;
}

class Expansion {
 public:
  Expansion(const std::vector<double>& parameters, double mmPerUnit, std::vector<ShapePart>& parts)
      : mm_(mmPerUnit), parts_(parts) {
    for (std::size_t k = 0; k < parameters.size(); ++k) variables_.Set(k + 1, parameters[k]);
  }

  bool Statement(const MacroStatement& stmt) {
    values_.clear();
    for (const std::string& modifier : stmt.Modifiers) {
      double v = 0.0;
      if (!EvaluateExpression(modifier, variables_, v) || !(std::fabs(v) <= kMaxExtendedMm / 25.4))
        return false;
      values_.push_back(v);
    }
    if (stmt.Code == 0) return variables_.Set(static_cast<std::size_t>(stmt.Variable), values_[0]);
    if (stmt.Code == 4) return OutlinePrimitive();
    const std::size_t needed = static_cast<std::size_t>(ModifierCount(stmt.Code));
    // Rotation is optional for the circle; every primitive but the thermal has its exposure first.
    if (values_.size() < needed || values_.size() > needed + 1) return false;
    if (values_.size() == needed) values_.push_back(0.0);
    const double* v = values_.data();
    switch (stmt.Code) {
      case 1:
        return Add(v[0], CircleOutline(v[2] * mm_, v[3] * mm_, v[1] * mm_), v[4]);
      case 2:
      case 20:
        return VectorLine(v[0], v[1] * mm_, {v[2] * mm_, v[3] * mm_}, {v[4] * mm_, v[5] * mm_}, v[6]);
      case 21:
        return Add(v[0], RectangleOutline(v[3] * mm_, v[4] * mm_, v[1] * mm_, v[2] * mm_), v[5]);
      case 22:
        return Add(v[0],
                   RectangleOutline((v[3] + v[1] / 2) * mm_, (v[4] + v[2] / 2) * mm_, v[1] * mm_, v[2] * mm_),
                   v[5]);
      case 5: {
        const double n = v[1];
        if (n != std::floor(n) || n < kMinPolygonVertices || n > kMaxPolygonVertices) return false;
        return Add(v[0], RegularPolygonOutline(v[2] * mm_, v[3] * mm_, v[4] * mm_, static_cast<int>(n), 0.0),
                   v[5]);
      }
      case 7:
        return Thermal(v[0] * mm_, v[1] * mm_, v[2] * mm_, v[3] * mm_, v[4] * mm_, v[5]);
      default:
        return false;
    }
  }

 private:
  // Exposure 0 is off, 1 on (2, the old "invert", counts as on).
  bool Add(double exposure, Outline area, double rotation) {
    RotateOutline(area, rotation);
    parts_.push_back({exposure != 0.0, std::move(area)});
    return true;
  }

  bool VectorLine(double exposure, double width, TVec a, TVec b, double rotation) {
    const double length = Hypot(b.X - a.X, b.Y - a.Y);
    TVec n{0.0, width / 2};
    if (length > 0.0) n = {-(b.Y - a.Y) / length * width / 2, (b.X - a.X) / length * width / 2};
    if (length == 0.0) return true;  // a line of no length covers nothing
    return Add(
        exposure,
        PolygonOutline(
            {{a.X - n.X, a.Y - n.Y}, {b.X - n.X, b.Y - n.Y}, {b.X + n.X, b.Y + n.Y}, {a.X + n.X, a.Y + n.Y}}),
        rotation);
  }

  // Exposure, vertex count n, then n + 1 points (the last the first again), rotation.
  bool OutlinePrimitive() {
    if (values_.size() < 2) return false;
    const double n = values_[1];
    if (n != std::floor(n) || n < 1 || n > kMaxOutlinePoints) return false;
    const std::size_t points = static_cast<std::size_t>(n) + 1;
    if (values_.size() != 2 + 2 * points + 1 && values_.size() != 2 + 2 * points) return false;
    std::vector<TVec> corners;
    for (std::size_t k = 0; k < points - 1; ++k)
      corners.push_back({values_[2 + 2 * k] * mm_, values_[3 + 2 * k] * mm_});
    if (corners.size() < 2) return true;
    const double rotation = values_.size() == 2 + 2 * points + 1 ? values_.back() : 0.0;
    return Add(values_[0], PolygonOutline(corners), rotation);
  }

  // The ring between the two diameters less a cross of the gap's width, as its four
  // exposed quarters: a thermal exposes only them, it takes nothing away from the parts
  // before it in the macro.
  bool Thermal(double cx, double cy, double outer, double inner, double gap, double rotation) {
    if (outer <= inner || inner < 0.0 || gap < 0.0 || gap >= outer) return false;
    const double h = gap / 2, r = outer / 2, ri = inner / 2;
    if (2 * h * h >= r * r) return true;  // the gap covers the whole ring
    // The quarter above and right of the cross: the outer arc between the two sides of
    // the gap, then the inner arc back, or the corner of the cross where the inner circle
    // lies within the gap.
    const double o = std::sqrt(r * r - h * h);
    Outline quarter{o, h, {{h, o, true, 0.0, 0.0, false}}};
    if (ri > h) {
      const double i = std::sqrt(ri * ri - h * h);
      quarter.Segments.push_back({h, i});
      quarter.Segments.push_back({i, h, true, 0.0, 0.0, true});
    } else {
      quarter.Segments.push_back({h, h});
    }
    quarter.Segments.push_back({o, h});
    for (int k = 0; k < 4; ++k) {
      Outline area = quarter;
      RotateOutline(area, 90.0 * k);
      Add(1.0, PlacedOutline(area, 1.0, cx, cy), rotation);
    }
    return true;
  }

  double mm_;
  std::vector<ShapePart>& parts_;
  MacroVariables variables_;
  std::vector<double> values_;
};

}  // namespace

bool ReadMacro(std::string_view block, ApertureMacro& macro) {
  macro = ApertureMacro{};
  if (block.substr(0, 2) != "AM" || block.empty() || block.back() != '*') return false;
  const std::vector<std::string_view> statements = Split(block.substr(2, block.size() - 3), '*');
  macro.Name = std::string(statements.front());
  if (macro.Name.empty()) return false;
  for (std::size_t k = 1; k < statements.size(); ++k) {
    const std::string_view text = statements[k];
    if (text.empty() || text.front() == '0') continue;  // a comment (or nothing)
    MacroStatement stmt;
    if (!ReadStatement(text, stmt)) return false;
    macro.Statements.push_back(std::move(stmt));
  }
  return true;
}

bool ExpandMacro(const ApertureMacro& macro, const std::vector<double>& parameters, double mmPerUnit,
                 std::vector<ShapePart>& parts) {
  parts.clear();
  Expansion expansion(parameters, mmPerUnit, parts);
  for (const MacroStatement& stmt : macro.Statements)
    if (!expansion.Statement(stmt)) return false;
  return true;
}

}  // namespace kovran
