#include "support/extended_random_board.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace kovran::test {

namespace {

// The board's area (mm): objects start inside it, arcs and copies reach a little beyond.
constexpr double kWidth = 200.0;
constexpr double kHeight = 150.0;
constexpr double kDegree = std::numbers::pi / 180.0;
// Vertices of a copper pour's outline: over 32 KB of statements in either unit.
constexpr int kPourVertices = 2000;

struct Point {
  double X = 0.0;
  double Y = 0.0;
};

Point Polar(Point c, double r, double angle) {
  return {c.X + r * std::cos(angle), c.Y + r * std::sin(angle)};
}

// The rounded rectangle of $1 × $2 with corners of radius $3: the middle band as a
// centred rectangle, the full height between the corner centres as one outline, the
// corners as circles.
constexpr const char* kRoundRect =
    "%AMRoundRect*\n"
    "0 Rectangle with rounded corners, $1 width, $2 height, $3 radius*\n"
    "$4=$1/2-$3*\n"
    "$5=$2/2-$3*\n"
    "21,1,$1,$2-2x$3,0,0,0*\n"
    "4,1,4,-$4,-$2/2,$4,-$2/2,$4,$2/2,-$4,$2/2,-$4,-$2/2,0*\n"
    "1,1,2x$3,$4,$5*\n"
    "1,1,2x$3,-$4,$5*\n"
    "1,1,2x$3,-$4,-$5*\n"
    "1,1,2x$3,$4,-$5*%";
constexpr const char* kThermal = "%AMThermal*\n0 $1 outer, $2 inner, $3 gap*\n7,0,0,$1,$2,$3,45*%";
constexpr const char* kOctagon = "%AMOctagon*\n5,1,8,0,0,$1,22.5*%";
constexpr const char* kSquareHole =
    "%AMSquareHole*\n0 A square pad with a round hole*\n21,1,$1,$1,0,0,0*\n1,0,$2,0,0*%";
// Defined between the objects of a wild board: a slot of width $1 and length 2 × $2.
constexpr const char* kSlot = "%AMSlot*\n20,1,$1,-$2,0,$2,0,0*\n1,1,$1,-$2,0*\n1,1,$1,$2,0*%";

class BoardWriter {
 public:
  BoardWriter(unsigned seed, const ExtendedBoardStyle& style)
      : random_(seed),
        style_(style),
        integer_(style.OmitTrailing ? 3
                 : style.Inch       ? 2
                                    : 4),
        decimals_(style.OmitTrailing ? 4
                  : style.Inch       ? 5
                                     : 6),
        baseMm_(style.Inch ? 25.4 : 1.0),
        unitMm_(baseMm_) {}

  std::string Text() {
    Header();
    int pours = 0;
    int unitChanges = 0;
    while (text_.size() < style_.Bytes) {
      const double done = static_cast<double>(text_.size()) / static_cast<double>(style_.Bytes);
      if (pours < 3 && done > 0.15 + 0.3 * pours) {
        Pour();
        ++pours;
      } else if (style_.Wild && unitChanges < 2 && done > (unitChanges + 1) / 3.0) {
        ChangeUnit();
        ++unitChanges;
      } else {
        Object();
      }
    }
    Put("M02*");
    return text_;
  }

 private:
  unsigned Below(unsigned n) { return static_cast<unsigned>(random_() % n); }
  bool Percent(unsigned p) { return Below(100) < p; }
  double Between(double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(random_()) / 4294967296.0);
  }
  int Pick(const std::vector<int>& codes) { return codes[Below(static_cast<unsigned>(codes.size()))]; }
  Point Anywhere() { return {Between(2.0, kWidth - 2.0), Between(2.0, kHeight - 2.0)}; }
  static Point Inside(Point p) {
    return {std::fmin(std::fmax(p.X, 1.0), kWidth - 1.0), std::fmin(std::fmax(p.Y, 1.0), kHeight - 1.0)};
  }

  // One statement, or a whole parameter block, and its line end: LF as most CAD programs
  // write, on wild boards also CR LF and none.
  void Put(const std::string& statement) {
    text_ += statement;
    if (!style_.Wild) {
      text_ += '\n';
      return;
    }
    const unsigned end = Below(10);
    text_ += end < 8 ? "\r\n" : end < 9 ? "\n" : "";
  }

  // A coordinate (mm) in the unit in force with the format's digits.
  std::string Number(double mm) const {
    const auto scaled = static_cast<std::int64_t>(std::llround(mm / unitMm_ * std::pow(10.0, decimals_)));
    std::string digits = std::to_string(scaled < 0 ? -scaled : scaled);
    if (style_.OmitTrailing) {
      const std::size_t width = static_cast<std::size_t>(integer_ + decimals_);
      if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
      while (!digits.empty() && digits.back() == '0') digits.pop_back();
      if (digits.empty()) digits = "0";
    }
    return (scaled < 0 ? "-" : "") + digits;
  }

  // A size (mm) in the unit in force as a decimal number.
  std::string Size(double mm) const {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", mm / unitMm_);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
  }

  // The words of an absolute point, a coordinate left out at times where it repeats
  // the current one (never both).
  std::string At(Point p) {
    const std::string x = Number(p.X);
    const std::string y = Number(p.Y);
    bool keepX = x != lastX_ || Percent(40);
    const bool keepY = y != lastY_ || Percent(40);
    if (!keepX && !keepY) keepX = true;
    lastX_ = x;
    lastY_ = y;
    return (keepX ? "X" + x : "") + (keepY ? "Y" + y : "");
  }
  // After statements that leave the current point's digits unknown to At.
  void ForgetPoint() {
    lastX_.clear();
    lastY_.clear();
  }

  // Operations; a row may leave out the D-code its last operation repeats.
  void Operation(Point p, int d, bool mayRepeat) {
    const bool repeat = mayRepeat && lastOperation_ == d && Percent(40);
    Put(At(p) + (repeat ? "" : "D0" + std::to_string(d)) + "*");
    lastOperation_ = d;
  }
  void Move(Point p) { Operation(p, 2, false); }
  void Draw(Point p, bool mayRepeat) { Operation(p, 1, mayRepeat); }
  void Flash(Point p, bool mayRepeat) { Operation(p, 3, mayRepeat); }

  // An arc from the current point From around C to To; single-quadrant ones give the
  // centre's distances without sign.
  void ArcTo(Point from, Point to, Point c, bool clockwise) {
    const int interp = clockwise ? 2 : 3;
    const std::string mode = interp != interp_ || Percent(50) ? "G0" + std::to_string(interp) : "";
    interp_ = interp;
    const double i = multiQuadrant_ == 1 ? c.X - from.X : std::fabs(c.X - from.X);
    const double j = multiQuadrant_ == 1 ? c.Y - from.Y : std::fabs(c.Y - from.Y);
    Put(mode + At(to) + "I" + Number(i) + "J" + Number(j) + "D01*");
    lastOperation_ = 1;
  }

  void Linear() {
    if (interp_ == 1) return;
    Put("G01*");
    interp_ = 1;
  }
  void Quadrant(bool multi) {
    if (multiQuadrant_ == (multi ? 1 : 0)) return;
    Put(multi ? "G75*" : "G74*");
    multiQuadrant_ = multi ? 1 : 0;
  }
  void Select(int code) {
    if (code == aperture_ && !(style_.Wild && Percent(5))) return;
    Put((Percent(30) ? "G54D" : "D") + std::to_string(code) + "*");
    aperture_ = code;
  }
  void Aperture(int code, const std::string& definition, bool track, bool arc) {
    Put("%ADD" + std::to_string(code) + definition + "*%");
    flashes_.push_back(code);
    if (track) tracks_.push_back(code);
    if (arc) arcs_.push_back(code);
  }

  void Header() {
    const std::string digits = std::to_string(integer_) + std::to_string(decimals_);
    for (const char* attribute :
         {"%TF.GenerationSoftware,kovran,random-board,1.0*%", "%TF.CreationDate,2026-12-01T10:00:00+01:00*%",
          "%TF.ProjectId,board,626f617264,1*%", "%TF.SameCoordinates,Original*%",
          "%TF.FileFunction,Copper,L1,Top*%", "%TF.FilePolarity,Positive*%"})
      Put(attribute);
    Put("%FS" + std::string(style_.OmitTrailing ? "T" : "L") + "AX" + digits + "Y" + digits + "*%");
    Put("G04 Gerber Fmt " + digits + ", " + (style_.OmitTrailing ? "Trailing" : "Leading") +
        " zero omitted, Abs format (unit " + (style_.Inch ? "inch" : "mm") + ")*");
    Put(style_.Inch ? "%MOIN*%" : "%MOMM*%");
    Put("%LPD*%");
    Put("G01*");
    Put("G04 APERTURE LIST*");
    for (const char* macro : {kRoundRect, kThermal, kOctagon, kSquareHole}) Put(macro);
    Put("%TA.AperFunction,Conductor*%");
    Aperture(10, "C," + Size(0.1), true, true);
    Aperture(11, "C," + Size(0.25), true, true);
    Aperture(12, "C," + Size(0.5), true, true);
    Aperture(13, "R," + Size(0.3) + "X" + Size(0.3), true, false);
    Aperture(14, "R," + Size(0.2) + "X" + Size(0.6), true, false);
    Put("%TD*%");
    Put("%TA.AperFunction,ComponentPad*%");
    Aperture(15, "R," + Size(1.5) + "X" + Size(0.8), false, false);
    Aperture(16, "O," + Size(1.8) + "X" + Size(1.0), false, false);
    Aperture(17, "P," + Size(1.2) + "X6X15", false, false);
    Aperture(18, "C," + Size(1.6) + "X" + Size(0.8), false, false);
    Aperture(19, "R," + Size(2.0) + "X" + Size(1.2) + "X" + Size(0.6), false, false);
    Aperture(20, "O," + Size(2.2) + "X" + Size(1.2) + "X" + Size(0.5), false, false);
    Aperture(21, "P," + Size(2.0) + "X8X0X" + Size(0.7), false, false);
    Aperture(22, "RoundRect," + Size(1.4) + "X" + Size(0.9) + "X" + Size(0.2), false, false);
    Aperture(23, "Thermal," + Size(2.4) + "X" + Size(1.8) + "X" + Size(0.3), false, false);
    Aperture(24, "Octagon," + Size(1.7), false, false);
    Aperture(25, "SquareHole," + Size(2.0) + "X" + Size(1.0), false, false);
    Aperture(26, "C," + Size(1.0), false, true);
    Put("%TD*%");
    Put("G04 APERTURE END LIST*");
  }

  void Object() {
    // Weights out of 100, clean and wild.
    struct Kind {
      unsigned Clean, Wild;
      void (BoardWriter::*Write)();
    };
    static constexpr Kind kKinds[] = {
        {30, 22, &BoardWriter::Track},     {25, 18, &BoardWriter::Flashes},
        {12, 10, &BoardWriter::Arcs},      {6, 16, &BoardWriter::Region},
        {4, 6, &BoardWriter::Clear},       {3, 4, &BoardWriter::Incremental},
        {2, 3, &BoardWriter::OtherUnit},   {2, 9, &BoardWriter::StepAndRepeat},
        {10, 6, &BoardWriter::Attribute},  {6, 4, &BoardWriter::Comment},
        {0, 2, &BoardWriter::NewAperture},
    };
    unsigned roll = Below(100);
    for (const Kind& kind : kKinds) {
      const unsigned weight = style_.Wild ? kind.Wild : kind.Clean;
      if (roll < weight) return (this->*kind.Write)();
      roll -= weight;
    }
  }

  // Segments along the axes and the diagonals, as a router lays them.
  void Track() {
    Select(Pick(tracks_));
    Point p = Anywhere();
    Move(p);
    Linear();
    const unsigned segments = 1 + Below(6);
    for (unsigned k = 0; k < segments; ++k) {
      p = Inside(Polar(p, Between(0.5, 15.0), Below(8) * 45.0 * kDegree));
      Draw(p, k > 0);
    }
  }

  // A row of pads at a pitch of 1.27 or 2.54 mm.
  void Flashes() {
    Select(Pick(flashes_));
    const Point start = Anywhere();
    const double pitch = Percent(50) ? 1.27 : 2.54;
    const bool across = Percent(50);
    const unsigned count = 1 + Below(8);
    for (unsigned k = 0; k < count; ++k)
      Flash(Inside({start.X + (across ? k * pitch : 0.0), start.Y + (across ? 0.0 : k * pitch)}), k > 0);
  }

  // Multi-quadrant arcs of any span, full circles among them, one after the other around
  // one centre; or a single-quadrant arc of at most 80 degrees.
  void Arcs() {
    Select(Pick(arcs_));
    const Point c = Anywhere();
    const double r = Between(0.3, 8.0);
    const bool clockwise = Percent(50);
    const double sign = clockwise ? -1.0 : 1.0;
    if (Percent(70)) {
      Quadrant(true);
      double angle = Between(0.0, 360.0) * kDegree;
      Point from = Polar(c, r, angle);
      Move(from);
      const unsigned count = 1 + Below(3);
      for (unsigned k = 0; k < count; ++k) {
        const bool full = Percent(10);
        angle += sign * (full ? 0.0 : Between(10.0, 350.0)) * kDegree;
        const Point to = Polar(c, r, angle);
        ArcTo(from, to, c, clockwise);
        from = to;
      }
      return;
    }
    Quadrant(false);
    const double start = (Below(4) * 90.0 + Between(5.0, 25.0)) * kDegree;
    const Point from = Polar(c, r, start);
    Move(from);
    ArcTo(from, Polar(c, r, start + sign * Between(20.0, 60.0) * kDegree), c, clockwise);
  }

  // Contours of a few corners each, one edge of some an arc of the circle through the
  // corners; every contour closed by a draw back to its start.
  void Region() {
    const unsigned contours = 1 + Below(3);
    Quadrant(true);
    Put("G36*");
    for (unsigned n = 0; n < contours; ++n) {
      const Point c = Anywhere();
      const double r = Between(1.0, 10.0);
      const unsigned corners = 3 + Below(6);
      const int arcAfter = Percent(40) ? static_cast<int>(Below(corners - 1)) : -1;
      std::vector<Point> points;
      for (unsigned k = 0; k < corners; ++k)
        points.push_back(Polar(c, r, (k + Between(0.1, 0.9)) * 360.0 / corners * kDegree));
      Move(points[0]);
      for (unsigned k = 1; k < corners; ++k) {
        if (static_cast<int>(k) - 1 == arcAfter) {
          ArcTo(points[k - 1], points[k], c, false);
          continue;
        }
        Linear();
        Draw(points[k], true);
      }
      Linear();
      Draw(points[0], false);
    }
    Put("G37*");
  }

  // A copper pour: one contour of many corners on a wavy ring.
  void Pour() {
    const Point c{Between(50.0, kWidth - 50.0), Between(50.0, kHeight - 50.0)};
    Put("%TO.N,GND*%");
    Put("G36*");
    Linear();
    for (int k = 0; k <= kPourVertices; ++k) {
      const double angle = 360.0 * k / kPourVertices * kDegree;
      const Point p =
          k == kPourVertices ? Polar(c, 30.0, 0.0) : Polar(c, 30.0 + 3.0 * std::sin(angle * 17), angle);
      if (k == 0)
        Move(p);
      else
        Draw(p, false);
    }
    Put("G37*");
    Put("%TD*%");
  }

  // Clearances in clear polarity, then dark again.
  void Clear() {
    Put("%LPC*%");
    const unsigned count = style_.Wild ? 1 + Below(3) : 1;
    for (unsigned k = 0; k < count; ++k) {
      const unsigned kind = Below(3);
      if (kind == 0) Flashes();
      if (kind == 1) Track();
      if (kind == 2) Region();
    }
    Put("%LPD*%");
  }

  // Moves, draws and flashes in incremental coordinates.
  void Incremental() {
    Put("G91*");
    ForgetPoint();
    Select(Pick(tracks_));
    Linear();
    const auto step = [&] { return Between(-5.0, 5.0); };
    Put("X" + Number(step()) + "Y" + Number(step()) + "D02*");
    const unsigned draws = 1 + Below(4);
    for (unsigned k = 0; k < draws; ++k)
      Put(Percent(30) ? "X" + Number(step()) + "D01*" : "X" + Number(step()) + "Y" + Number(step()) + "D01*");
    Select(Pick(flashes_));
    const unsigned flashes = 1 + Below(4);
    for (unsigned k = 0; k < flashes; ++k) Put("X" + Number(2.54) + "Y0D03*");
    lastOperation_ = 3;
    Put("G90*");
    ForgetPoint();
  }

  // A few objects with their coordinates in the other unit (G70 inch, G71 mm).
  void OtherUnit() {
    const bool inch = baseMm_ == 1.0;
    Put(inch ? "G70*" : "G71*");
    unitMm_ = inch ? 25.4 : 1.0;
    ForgetPoint();
    Flashes();
    Track();
    Put(inch ? "G71*" : "G70*");
    unitMm_ = baseMm_;
    ForgetPoint();
  }

  // A small block stepped 1 to 3 times each way.
  void StepAndRepeat() {
    unsigned nx = 1 + Below(3);
    const unsigned ny = 1 + Below(3);
    if (nx * ny == 1) nx = 2;
    Put("%SRX" + std::to_string(nx) + "Y" + std::to_string(ny) + "I" + Size(Between(5.0, 20.0)) + "J" +
        Size(Between(5.0, 20.0)) + "*%");
    Flashes();
    Track();
    if (style_.Wild && Percent(50)) Region();
    Put("%SR*%");
  }

  void Attribute() {
    const std::string n = std::to_string(1 + Below(400));
    switch (Below(4)) {
      case 0:
        Put("%TO.N,Net-(R" + n + "-Pad1)*%");
        break;
      case 1:
        Put("%TO.C,R" + n + "*%");
        break;
      case 2:
        Put("%TO.P,U" + n + "," + std::to_string(1 + Below(64)) + "*%");
        break;
      default:
        Put("%TD*%");
        break;
    }
  }

  void Comment() { Put("G04 next objects of net " + std::to_string(Below(400)) + "*"); }

  // Wild boards: the slot macro and apertures defined between the objects, used at once
  // and later.
  void NewAperture() {
    if (nextCode_ > 60) return Flashes();
    if (!slotDefined_) Put(kSlot);
    slotDefined_ = true;
    const int code = nextCode_++;
    switch (code % 4) {
      case 0:
        Aperture(code, "Slot," + Size(Between(0.4, 0.9)) + "X" + Size(Between(0.5, 1.5)), false, false);
        break;
      case 1:
        Aperture(code, "C," + Size(Between(0.15, 0.4)), true, true);
        break;
      case 2:
        Aperture(code, "R," + Size(Between(0.8, 1.6)) + "X" + Size(Between(0.5, 1.0)), true, false);
        break;
      default:
        Aperture(code, "O," + Size(1.6) + "X" + Size(0.9) + "X" + Size(0.4), false, false);
        break;
    }
    Select(code);
    Flash(Anywhere(), false);
  }

  // Wild boards: the unit of everything after it changed for good.
  void ChangeUnit() {
    baseMm_ = baseMm_ == 1.0 ? 25.4 : 1.0;
    unitMm_ = baseMm_;
    Put(baseMm_ == 1.0 ? "%MOMM*%" : "%MOIN*%");
    ForgetPoint();
  }

  std::mt19937 random_;
  const ExtendedBoardStyle style_;
  const int integer_;
  const int decimals_;
  double baseMm_;  // mm per unit of the file (%MO)
  double unitMm_;  // mm per unit in force (G70, G71)
  std::string text_;
  std::vector<int> tracks_;   // round apertures without hole and rectangles
  std::vector<int> arcs_;     // round apertures without hole
  std::vector<int> flashes_;  // every aperture
  int aperture_ = 0;
  int interp_ = 1;
  int multiQuadrant_ = -1;  // not yet stated
  int lastOperation_ = 0;
  std::string lastX_, lastY_;  // the current point's digits as last written
  int nextCode_ = 40;
  bool slotDefined_ = false;
};

}  // namespace

std::string ExtendedRandomBoard(unsigned seed, const ExtendedBoardStyle& style) {
  return BoardWriter(seed, style).Text();
}

}  // namespace kovran::test
