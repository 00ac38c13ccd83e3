#include "gerber/x_reader.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "gerber/gerber_pass.h"
#include "ui/user_interface.h"

namespace kovran {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Within this (mm), a contour's end is its start and an arc's end its start (a full
// circle in multi-quadrant mode).
constexpr double kSamePoint = 1e-9;
// The most statements a step and repeat block buffers, and copies it plays.
constexpr std::size_t kMaxBlockBytes = std::size_t{256} << 20;
constexpr double kMaxCopies = 10000;
// How many of the format's last digits a single-quadrant arc may run past the quarter
// turn at its radius: both ends and the centre's distances are rounded.
constexpr double kQuarterSlackDigits = 4.0;
// The longest statement an error box shows.
constexpr std::size_t kShownStatement = 60;

double Angle(TVec from, TVec c) { return std::atan2(from.Y - c.Y, from.X - c.X); }

// Start into [0, 2π) and End after it by the span.
void Normalise(double& start, double& end, double span) {
  start = std::fmod(start, kTwoPi);
  if (start < 0.0) start += kTwoPi;
  if (start >= kTwoPi) start = 0.0;
  end = start + span;
}

// The counter-clockwise span from A to B, in (0, 2π].
double CcwSpan(double a, double b) {
  double span = std::fmod(b - a, kTwoPi);
  if (span <= 0.0) span += kTwoPi;
  return span;
}

bool Same(TVec a, TVec b) { return std::fabs(a.X - b.X) <= kSamePoint && std::fabs(a.Y - b.Y) <= kSamePoint; }

}  // namespace

ExtendedReader::Step ExtendedReader::Fail(std::string_view message, std::string_view statement) {
  std::string shown(statement.substr(0, kShownStatement));
  message_ = FormatMessage(message, shown);
  return Step::Failed;
}

bool XReadingState::operator==(const XReadingState& o) const {
  const auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
  };
  const XGraphicsState& g = Graphics;
  const XGraphicsState& h = o.Graphics;
  const CoordinateFormat& f = Format;
  const CoordinateFormat& e = o.Format;
  return same(g.Point.X, h.Point.X) && same(g.Point.Y, h.Point.Y) && g.Interp == h.Interp &&
         g.MultiQuadrant == h.MultiQuadrant && g.Clear == h.Clear && g.Incremental == h.Incremental &&
         g.ApertureCode == h.ApertureCode && g.LastOperation == h.LastOperation && f.Defined == e.Defined &&
         f.OmitTrailing == e.OmitTrailing && f.Incremental == e.Incremental && f.XInteger == e.XInteger &&
         f.XDecimals == e.XDecimals && f.YInteger == e.YInteger && f.YDecimals == e.YDecimals &&
         same(f.MmPerUnit, e.MmPerUnit) && same(f.XDigitMm, e.XDigitMm) && same(f.YDigitMm, e.YDigitMm) &&
         Definitions == o.Definitions;
}

bool ExtendedReader::Between() const {
  return !ended_ && !inRegion_ && !repeating_ &&
         state_.Aperture == (state_.ApertureCode == 0 ? nullptr : apertures_->Find(state_.ApertureCode));
}

XReadingState ExtendedReader::Snapshot() const { return {state_, format_, apertures_->Definitions()}; }

void ExtendedReader::Restore(const XReadingState& state) {
  static_cast<XGraphicsState&>(state_) = state.Graphics;
  state_.Aperture =
      state.Graphics.ApertureCode == 0 ? nullptr : apertures_->Find(state.Graphics.ApertureCode);
  format_ = state.Format;
}

ExtendedReader::Step ExtendedReader::Next() {
  if (ended_) return Step::Ended;
  if (!sink_.Tick()) return Step::Ended;
  std::string_view text;
  const XToken kind = tokens_.Next(text);
  if (kind == XToken::End) {
    const Step played = repeating_ ? PlayStepRepeat() : Step::Ended;
    ended_ = true;
    return played == Step::Failed ? Step::Failed : Step::Ended;
  }
  if (kind == XToken::Broken) return Fail(kUnknownStatement, text);
  if (repeating_) {
    // The block is kept until its end; only another step and repeat or the end of the
    // program closes it.
    const bool closes = kind == XToken::Parameters ? text.starts_with("SR") : text == "M02" || text == "M00";
    if (!closes) {
      blockBytes_ += text.size() + sizeof(block_.front());
      if (blockBytes_ > kMaxBlockBytes) return Fail(kNotDrawable, "%SR...%");
      block_.emplace_back(kind, std::string(text));
      return Step::Going;
    }
    const std::string closing(text);
    if (const Step s = PlayStepRepeat(); s != Step::Going) return s;
    return Execute(kind, closing);
  }
  return Execute(kind, text);
}

ExtendedReader::Step ExtendedReader::Execute(XToken kind, std::string_view text) {
  return kind == XToken::Word ? Word(text) : Parameters(text);
}

ExtendedReader::Step ExtendedReader::Word(std::string_view text) {
  if (text.empty()) return Step::Going;
  XWordStatement stmt;
  if (!ReadWordStatement(text, format_, stmt)) return Fail(kUnknownStatement, text);
  switch (stmt.G) {
    case -1:
    case 4:   // comment
    case 54:  // before an aperture select
    case 55:  // before a flash
      break;
    case 1:
    case 2:
    case 3:
      state_.Interp = stmt.G;
      break;
    case 36:
      if (inRegion_) return Fail(kUnknownStatement, text);
      inRegion_ = true;
      contourOpen_ = false;
      break;
    case 37:
      if (!inRegion_) return Fail(kUnknownStatement, text);
      CloseContour();
      inRegion_ = false;
      break;
    case 70:
      format_.SetUnit(25.4);
      break;
    case 71:
      format_.SetUnit(1.0);
      break;
    case 74:
      state_.MultiQuadrant = false;
      break;
    case 75:
      state_.MultiQuadrant = true;
      break;
    case 90:
      state_.Incremental = false;
      break;
    case 91:
      state_.Incremental = true;
      break;
    default:
      return Fail(kUnknownStatement, text);
  }
  if (stmt.G == 4) return Step::Going;
  // G70 and G71 in the same statement as coordinates apply to them.
  if ((stmt.G == 70 || stmt.G == 71) && (stmt.HasX || stmt.HasY || stmt.HasI || stmt.HasJ))
    ReadWordStatement(text, format_, stmt);

  if (stmt.D >= 10) {
    const XAperture* aperture = apertures_->Find(stmt.D);
    if (aperture == nullptr) return Fail(kUndefinedAperture, text);
    if (inRegion_) return Fail(kUnknownStatement, text);
    state_.Aperture = aperture;
    state_.ApertureCode = static_cast<std::int16_t>(stmt.D);
    sink_.Select(static_cast<std::int16_t>(stmt.D), *aperture);
  } else if (stmt.D == 0 || stmt.D > 3) {
    return Fail(kUnknownStatement, text);
  }

  const bool incremental = state_.Incremental || format_.Incremental;
  TVec to = state_.Point;
  if (stmt.HasX) to.X = incremental ? to.X + stmt.X : stmt.X;
  if (stmt.HasY) to.Y = incremental ? to.Y + stmt.Y : stmt.Y;
  int d = stmt.D >= 1 && stmt.D <= 3 ? stmt.D : -1;
  // Coordinates without an operation repeat the one in force (an old habit of CAD programs).
  if (d < 0 && (stmt.HasX || stmt.HasY)) d = state_.LastOperation;
  if (d > 0) {
    state_.LastOperation = d;
    if (const Step s = Operation(d, stmt, to, text); s != Step::Going) return s;
  } else if (stmt.HasX || stmt.HasY) {
    return Fail(kUnknownStatement, text);
  }
  state_.Point = to;

  switch (stmt.M) {
    case -1:
    case 1:  // optional stop
      return Step::Going;
    case 0:
    case 2:
      ended_ = true;
      return Step::Ended;
    default:
      return Fail(kUnknownStatement, text);
  }
}

ExtendedReader::Step ExtendedReader::Operation(int d, const XWordStatement& stmt, TVec to,
                                               std::string_view text) {
  const TVec from = state_.Point;
  const TVec a{from.X + offset_.X, from.Y + offset_.Y};
  const TVec b{to.X + offset_.X, to.Y + offset_.Y};
  if (d == 2) {
    if (inRegion_)
      CloseContour();
    else
      sink_.Move(b);
    return Step::Going;
  }
  if (d == 3) {
    if (inRegion_) return Fail(kUnknownStatement, text);
    if (state_.Aperture == nullptr) return Fail(kUndefinedAperture, text);
    sink_.Flash(b, *state_.Aperture);
    return Step::Going;
  }
  // D01: a draw, or a piece of the contour.
  if (!inRegion_ && state_.Aperture == nullptr) return Fail(kUndefinedAperture, text);
  if (inRegion_ && !contourOpen_) {
    contour_ = Outline{a.X, a.Y, {}};
    contourOpen_ = true;
  }
  if (state_.Interp == 1) {
    if (inRegion_) {
      contour_.Segments.push_back({b.X, b.Y, false, 0.0, 0.0, false});
    } else {
      if (state_.Aperture->Kind != XApertureKind::Circle && state_.Aperture->Kind != XApertureKind::Rectangle)
        return Fail(kNotDrawable, text);
      sink_.Line(a, b, *state_.Aperture);
    }
    return Step::Going;
  }
  TVec centre;
  if (!ArcCentre(from, to, stmt, centre)) return Fail(kUnknownStatement, text);
  const bool clockwise = state_.Interp == 2;
  const TVec c{centre.X + offset_.X, centre.Y + offset_.Y};
  if (inRegion_) {
    contour_.Segments.push_back({b.X, b.Y, true, c.X, c.Y, clockwise});
    return Step::Going;
  }
  if (state_.Aperture->Kind != XApertureKind::Circle || state_.Aperture->Hole > 0.0)
    return Fail(kNotDrawable, text);
  const double radius = Hypot(a.X - c.X, a.Y - c.Y);
  const double fromAngle = Angle(a, c);
  const double toAngle = Angle(b, c);
  double span = 0.0;
  double start = 0.0;
  if (state_.MultiQuadrant && Same(a, b)) {
    span = kTwoPi;
    start = fromAngle;
  } else if (clockwise) {
    span = CcwSpan(toAngle, fromAngle);
    start = toAngle;
  } else {
    span = CcwSpan(fromAngle, toAngle);
    start = fromAngle;
  }
  double end = 0.0;
  Normalise(start, end, span);
  sink_.Arc(c, radius, start, end, *state_.Aperture);
  return Step::Going;
}

// Multi-quadrant: the centre is the start plus (I, J). Single-quadrant: I and J are
// distances without sign, and the centre is the one of the four that gives an arc of at
// most a quarter turn (give or take the rounding of the coordinates) in the statement's
// direction with the ends nearest to one radius.
bool ExtendedReader::ArcCentre(TVec from, TVec to, const XWordStatement& stmt, TVec& centre) const {
  const double i = stmt.HasI ? stmt.I : 0.0;
  const double j = stmt.HasJ ? stmt.J : 0.0;
  if (state_.MultiQuadrant) {
    centre = {from.X + i, from.Y + j};
    return std::isfinite(centre.X) && std::isfinite(centre.Y);
  }
  const bool clockwise = state_.Interp == 2;
  const double digit = std::max(format_.XDigitMm, format_.YDigitMm);
  double best = 1e300;
  bool found = false;
  for (double sx : {1.0, -1.0}) {
    for (double sy : {1.0, -1.0}) {
      const TVec c{from.X + sx * std::fabs(i), from.Y + sy * std::fabs(j)};
      const double a0 = Angle(from, c), a1 = Angle(to, c);
      const double span = clockwise ? CcwSpan(a1, a0) : CcwSpan(a0, a1);
      const double radius = Hypot(from.X - c.X, from.Y - c.Y);
      // The ends and the distances are rounded to the format's last digit: a quarter
      // turn may come out a little longer.
      const double slack =
          std::min(std::numbers::pi / 4, 1e-6 + kQuarterSlackDigits * digit / std::max(radius, kSamePoint));
      if (span > std::numbers::pi / 2 + slack && !Same(from, to)) continue;
      const double miss = std::fabs(radius - Hypot(to.X - c.X, to.Y - c.Y));
      if (miss < best) {
        best = miss;
        centre = c;
        found = true;
      }
    }
  }
  return found;
}

void ExtendedReader::CloseContour() {
  if (!contourOpen_) return;
  contourOpen_ = false;
  if (contour_.Segments.empty()) return;
  const OutlineSegment& last = contour_.Segments.back();
  if (!Same({last.X, last.Y}, {contour_.StartX, contour_.StartY}))
    contour_.Segments.push_back({contour_.StartX, contour_.StartY, false, 0.0, 0.0, false});
  sink_.Region(contour_);
}

void ExtendedReader::SetPolarity(bool clear) {
  if (clear == state_.Clear) return;
  state_.Clear = clear;
  sink_.Polarity(clear);
}

ExtendedReader::Step ExtendedReader::Parameters(std::string_view text) {
  const std::string whole = "%" + std::string(text) + "%";
  // A macro's statements end in "*" too: the block is the whole inside.
  if (text.starts_with("AM")) {
    if (fixed_ || !own_.DefineMacro(text)) return Fail(kUnknownStatement, whole);
    return Step::Going;
  }
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t star = text.find('*', start);
    if (star == std::string::npos) return Fail(kUnknownStatement, whole);
    if (const Step s = Block(text.substr(start, star + 1 - start), whole); s != Step::Going) return s;
    start = star + 1;
  }
  return Step::Going;
}

ExtendedReader::Step ExtendedReader::Block(std::string_view block, const std::string& whole) {
  const std::string_view body = block.substr(0, block.size() - 1);
  const std::string_view code = body.substr(0, 2);
  if (code == "FS") return ReadFormat(body, format_) ? Step::Going : Fail(kUnknownStatement, whole);
  if (code == "MO") return ReadUnits(body, format_) ? Step::Going : Fail(kUnknownStatement, whole);
  if (code == "AD")
    return !fixed_ && own_.Define(block, format_.MmPerUnit) ? Step::Going : Fail(kUnknownStatement, whole);
  if (code == "LP") {
    if (body != "LPD" && body != "LPC") return Fail(kUnknownStatement, whole);
    SetPolarity(body == "LPC");
    return Step::Going;
  }
  if (code == "SR") return OpenStepRepeat(body, whole);
  // Attributes, names and the image polarity as every file has it carry nothing to draw.
  if (code == "TF" || code == "TA" || code == "TO" || code == "TD" || code == "IN" || code == "LN" ||
      code == "G0" || body == "IPPOS")
    return Step::Going;
  // Transformations are read in their neutral values only; any other would change the
  // picture in a way not drawn here.
  for (std::string_view neutral :
       {"LMN", "LR0", "LS1", "OFA0B0", "OFA0", "SFA1B1", "MIA0B0", "ASAXBY", "IR0"})
    if (body == neutral) return Step::Going;
  for (std::string_view known : {"LM", "LR", "LS", "IP", "OF", "SF", "MI", "AS", "IR"})
    if (code == known) return Fail(kNotDrawable, whole);
  return Fail(kUnknownStatement, whole);
}

ExtendedReader::Step ExtendedReader::OpenStepRepeat(std::string_view body, const std::string& whole) {
  if (inRegion_) return Fail(kUnknownStatement, whole);
  int copiesX = 1, copiesY = 1;
  double stepX = 0.0, stepY = 0.0;
  std::size_t k = 2;
  while (k < body.size()) {
    const char letter = body[k++];
    const std::size_t start = k;
    while (k < body.size() && (std::isdigit(static_cast<unsigned char>(body[k])) || body[k] == '.' ||
                               body[k] == '-' || body[k] == '+'))
      ++k;
    const std::string number(body.substr(start, k - start));
    char* end = nullptr;
    const double v = std::strtod(number.c_str(), &end);
    if (number.empty() || end != number.c_str() + number.size() || !(std::fabs(v) <= kMaxExtendedMm / 25.4))
      return Fail(kUnknownStatement, whole);
    if (letter == 'X' || letter == 'Y') {
      if (v < 1 || v > kMaxCopies || v != std::floor(v)) return Fail(kUnknownStatement, whole);
      (letter == 'X' ? copiesX : copiesY) = static_cast<int>(v);
    } else if (letter == 'I' || letter == 'J') {
      (letter == 'I' ? stepX : stepY) = v * format_.MmPerUnit;
    } else {
      return Fail(kUnknownStatement, whole);
    }
  }
  if (static_cast<double>(copiesX) * copiesY > kMaxCopies) return Fail(kNotDrawable, whole);
  copiesX_ = copiesX;
  copiesY_ = copiesY;
  stepX_ = stepX;
  stepY_ = stepY;
  block_.clear();
  blockBytes_ = 0;
  blockStart_ = state_;
  // A single copy (also the closing %SR*%) is read as it comes.
  repeating_ = copiesX * copiesY > 1;
  return Step::Going;
}

ExtendedReader::Step ExtendedReader::PlayStepRepeat() {
  repeating_ = false;
  std::vector<std::pair<XToken, std::string>> block;
  block.swap(block_);
  for (int iy = 0; iy < copiesY_; ++iy) {
    for (int ix = 0; ix < copiesX_; ++ix) {
      // Every copy starts from the state at the block's start.
      const bool clearNow = state_.Clear;
      state_ = blockStart_;
      state_.Clear = clearNow;
      SetPolarity(blockStart_.Clear);
      if (state_.Aperture != nullptr) sink_.Select(state_.ApertureCode, *state_.Aperture);
      if (inRegion_) return Fail(kUnknownStatement, "G36");
      offset_ = {ix * stepX_, iy * stepY_};
      for (const auto& [kind, text] : block) {
        if (!sink_.Tick()) {
          ended_ = true;
          return Step::Ended;
        }
        const Step s = Execute(kind, text);
        if (s == Step::Failed) return s;
        if (s == Step::Ended) break;
      }
      if (inRegion_) return Fail(kUnknownStatement, "G37");
    }
  }
  offset_ = {};
  return ended_ ? Step::Ended : Step::Going;
}

}  // namespace kovran
