// GbrApertures: the apertures of an extended Gerber output, each defined (%AD, with its
// macro %AM) the first time it is used and known by its D-code afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "gerber/primitive_writer.h"
#include "writers/gbr_format.h"

namespace kovran {

class GbrStatements;

/// The standard apertures this writer uses; sizes in steps.
enum class GbrTemplate : std::uint8_t {
  Circle,     // C, diameter
  Rectangle,  // R, width × height
  Obround,    // O, width × height
  Octagon,    // P, corner diameter, 8 corners, the first at 22.5°
  Ring,       // C, outer diameter with a round hole of the second size
};

/// A standard aperture: its template and sizes in steps.
struct GbrApertureKey {
  GbrTemplate Kind;
  double A, B;
  bool operator==(const GbrApertureKey&) const = default;
};
struct GbrApertureKeyHash {
  std::size_t operator()(const GbrApertureKey& k) const;
};

/// The standard apertures defined up to a point, unchanged afterwards: what the chunks
/// drawn on other threads look up.
class GbrApertureCodes {
 public:
  /// The D-code of the aperture, or 0 when it was not defined.
  int Find(const GbrApertureKey& key) const {
    const auto found = codes_.find(key);
    return found == codes_.end() ? 0 : found->second;
  }

 private:
  friend class GbrApertures;
  std::unordered_map<GbrApertureKey, int, GbrApertureKeyHash> codes_;
};

/// D-codes are given from 10 up in the order of first use; equal definitions share one.
class GbrApertures {
 public:
  explicit GbrApertures(const GbrFormat& format) : format_(format) {}

  /// The D-code of the standard aperture, defined on `out` at its first use.
  int Standard(GbrStatements& out, GbrTemplate kind, double a, double b = 0.0);
  /// The D-code of the macro aperture drawing `shape` (parts relative to the flash point
  /// in steps, already mirrored when the output is), defined at the first use of its
  /// D-code: exposed parts add, unexposed ones cut only what the shape itself drew.
  /// Discs are circle primitives; every other outline is an outline primitive whose
  /// arcs are chords no further than half a step from the arc, or as close as the
  /// outline primitive's 48 points that every reader takes allow.
  int Composite(GbrStatements& out, const CompositeShape& shape);
  /// The standard apertures defined so far.
  const GbrApertureCodes& Defined() const { return byKey_; }

 private:
  using Key = GbrApertureKey;

  int Define(GbrStatements& out, const std::string& body);

  const GbrFormat& format_;
  GbrApertureCodes byKey_;
  Key lastKey_{GbrTemplate::Circle, -1.0, -1.0};  // the last one asked for
  int lastCode_ = 0;
  std::unordered_map<std::string, int> byBody_;
  std::unordered_map<std::int16_t, int> byShape_;  // the input's D-code of a composite
  int next_ = 10;
};

/// The outline's points, the first again at the end, with each arc as chords at most
/// `tolerance` from it, or coarser so that they are no more than `maxPoints`.
std::vector<std::pair<double, double>> OutlinePoints(const Outline& outline, double tolerance,
                                                     std::size_t maxPoints);

/// The shape's parts are all discs or polygons that a macro holds exactly.
bool ExactAsMacro(const CompositeShape& shape);

}  // namespace kovran
