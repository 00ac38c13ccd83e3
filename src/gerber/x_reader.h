// ExtendedReader: one reading of an extended Gerber (RS-274-X) file, from its statements
// to its graphics objects (lines, arcs, flashes, regions, polarity changes), which it
// hands to the pass's ExtendedSink in millimetres.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gerber/x_apertures.h"
#include "gerber/x_format.h"
#include "gerber/x_tokens.h"

namespace kovran {

/// What a pass does with the objects of a reading. Coordinates are millimetres in the
/// file's frame; angles are radians.
class ExtendedSink {
 public:
  virtual ~ExtendedSink() = default;
  /// Before every statement, also before each one a step and repeat plays again:
  /// false ends the reading (an abort).
  virtual bool Tick() = 0;
  /// An aperture select (D10 and above) of a defined aperture.
  virtual void Select(std::int16_t code, const XAperture& aperture) = 0;
  /// The polarity changed (the reading starts dark).
  virtual void Polarity(bool clear) = 0;
  /// A move with the exposure off (D02 outside a region) to P.
  virtual void Move(TVec p) = 0;
  /// A straight draw from A to B with the aperture.
  virtual void Line(TVec a, TVec b, const XAperture& aperture) = 0;
  /// A draw with a circle aperture along the arc around C, counter-clockwise from
  /// Start to End, 0 ≤ Start < 2π, Start < End ≤ Start + 2π.
  virtual void Arc(TVec c, double radius, double start, double end, const XAperture& aperture) = 0;
  /// A flash of the aperture at P.
  virtual void Flash(TVec p, const XAperture& aperture) = 0;
  /// One contour of a region, closed.
  virtual void Region(const Outline& contour) = 0;
};

/// Shown, with the statement, when a statement reads but cannot be drawn as it stands
/// (a transformation, an arc drawn with a rectangle ...).
inline constexpr std::string_view kNotDrawable = "Nicht darstellbarer Befehl in Gerber-Datei :%S";
/// Shown, with the statement, for a D-code that the file has not defined.
inline constexpr std::string_view kUndefinedAperture = "Undefinierte Blende in Gerber-Datei :%S";

/// The graphics state of a reading between two statements.
struct XGraphicsState {
  TVec Point;
  int Interp = 1;  // 1 linear, 2 clockwise, 3 counter-clockwise
  bool MultiQuadrant = false;
  bool Clear = false;
  bool Incremental = false;
  std::int16_t ApertureCode = 0;
  int LastOperation = -1;  // the D01, D02 or D03 in force for statements without one
};

/// All that a reading from a statement boundary (ExtendedReader::Between) depends on
/// besides its definitions, which their count stands for. Compared bit for bit.
struct XReadingState {
  XGraphicsState Graphics;
  CoordinateFormat Format;
  std::size_t Definitions = 0;

  bool operator==(const XReadingState& other) const;
};

class ExtendedReader {
 public:
  enum class Step : std::uint8_t { Going, Ended, Failed };

  /// Reads Input from its current position, with the definitions it meets.
  ExtendedReader(XBytes& input, ExtendedSink& sink) : tokens_(input), sink_(sink) {}
  /// Reads Input with Definitions, which the reading only looks up (they must outlive
  /// it and not change meanwhile): a definition it meets fails it, as the one reading
  /// would have changed them there.
  ExtendedReader(XBytes& input, ExtendedSink& sink, const ApertureDictionary& definitions)
      : tokens_(input), sink_(sink), apertures_(&definitions), fixed_(true) {}

  /// Reads and applies the next statement (a closing step and repeat plays its block
  /// at every offset). Ended at M02 or M00, at the end of the data or when the sink's
  /// Tick ends the reading; Failed for a statement that cannot be read, with Message.
  Step Next();

  /// After Failed: the message with the statement, ready for the error box.
  const std::string& Message() const { return message_; }

  /// The apertures the file defined so far.
  const ApertureDictionary& Apertures() const { return *apertures_; }

  /// Between two statements, outside regions and step and repeat blocks, before the
  /// end, with the aperture in force the one its code names: a reading may be taken
  /// over here from its Snapshot (a chunk's start or end).
  bool Between() const;
  XReadingState Snapshot() const;
  /// Goes on from State, taken at Between() of a reading with the same definitions.
  void Restore(const XReadingState& state);

 private:
  struct GraphicsState : XGraphicsState {
    const XAperture* Aperture = nullptr;
  };

  Step Execute(XToken kind, std::string_view text);
  Step Word(std::string_view text);
  Step Parameters(std::string_view text);
  Step Block(std::string_view block, const std::string& whole);
  Step Operation(int d, const XWordStatement& stmt, TVec to, std::string_view text);
  bool ArcCentre(TVec from, TVec to, const XWordStatement& stmt, TVec& centre) const;
  void CloseContour();
  void SetPolarity(bool clear);
  Step OpenStepRepeat(std::string_view block, const std::string& whole);
  Step PlayStepRepeat();
  Step Fail(std::string_view message, std::string_view statement);

  ExtendedTokenizer tokens_;
  ExtendedSink& sink_;
  ApertureDictionary own_;  // what the file defines, unless the definitions are given
  const ApertureDictionary* apertures_ = &own_;
  bool fixed_ = false;  // the definitions are given
  CoordinateFormat format_;
  GraphicsState state_;
  bool inRegion_ = false;
  Outline contour_;
  bool contourOpen_ = false;
  TVec offset_;  // of the step and repeat copy being played

  // The open step and repeat: its repetitions, steps and buffered statements.
  bool repeating_ = false;
  int copiesX_ = 1;
  int copiesY_ = 1;
  double stepX_ = 0.0;
  double stepY_ = 0.0;
  std::vector<std::pair<XToken, std::string>> block_;
  std::size_t blockBytes_ = 0;
  GraphicsState blockStart_;
  bool ended_ = false;

  std::string message_;
};

}  // namespace kovran
