// What the passes over an extended Gerber file make of a reading's objects, on the
// pass's own reading and on its chunks' alike: the extent pass's area (window, flash
// points, layer, first flashes of composites) and the drawing pass's primitives.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "gerber/converter.h"
#include "gerber/dcode_table.h"
#include "gerber/x_reader.h"

namespace kovran {

class DrawingRules;

/// The layer of the objects before: none yet, the traces' or the pads'.
enum class XLayer : std::int8_t { Unknown = -1, Trace = 0, Pad = 1 };

/// The extent pass's findings from a reading's objects.
class ExtentArea {
 public:
  void Line(TVec a, TVec b, const XAperture& aperture);
  void Arc(TVec c, double radius, double start, double end, const XAperture& aperture);
  void Flash(TVec p, const XAperture& aperture);
  void Region(const Outline& contour);
  /// Adds Code to Composites unless it is there; whether it was new.
  bool NoteComposite(std::int16_t code);

  XBox Window;  // every object with its size
  XBox Pads;    // the flash points
  XLayer Layer = XLayer::Unknown;
  /// The D-codes of composite apertures, in the order of their first flash.
  std::vector<std::int16_t> Composites;

 private:
  DCodeTable<bool> flashed_;
};

/// Millimetres of the file to output units: coordinates as the word-address passes
/// place Gerber units (CoordScale per GerberResolution, then the offsets), sizes by
/// SizeScale.
struct OutputFrame {
  double Coord = 1.0;
  double OffsetX = 0.0;
  double OffsetY = 0.0;
  double Size = 1.0;

  double X(double mm) const { return mm * Coord + OffsetX; }
  double Y(double mm) const { return mm * Coord + OffsetY; }
};

/// The drawing pass's primitives of a reading's objects, in output units, to a writer
/// (the converter, or a chunk's drawing) by its rules at its current point.
class DrawingSink : public ExtendedSink {
 public:
  struct Target {
    PrimitiveWriter& Out;
    double& CurX;
    double& CurY;
    DrawingRules& Rules;
  };
  DrawingSink(Target target, std::uint8_t mode, OutputFrame frame)
      : out_(target.Out),
        curX_(target.CurX),
        curY_(target.CurY),
        rules_(target.Rules),
        mode_(mode),
        frame_(frame) {}

  void Select(std::int16_t code, const XAperture& aperture) override;
  void Polarity(bool clear) override;
  void Move(TVec p) override;
  void Line(TVec a, TVec b, const XAperture& aperture) override;
  void Arc(TVec centre, double radius, double start, double end, const XAperture& aperture) override;
  void Flash(TVec p, const XAperture& aperture) override;
  void Region(const Outline& contour) override;

  /// Goes on from where another reading stopped: aperture Code in force (0: none) and
  /// the layer of the objects before, without output.
  void Resume(std::int16_t code, bool padLayer);
  bool PadLayer() const { return padLayer_; }

 protected:
  /// The aperture in force after a select of Code, set in the writer.
  virtual TApertureInForce Look(std::int16_t code) = 0;

 private:
  // What the word-address passes give the rules for a statement that moves with the
  // exposure off: writers that join draws into tracks end the track there.
  void PenUp();
  // The layer calls where the kind of object changes: a pass starts on the trace layer.
  void Layer(bool flash);

  PrimitiveWriter& out_;
  double& curX_;
  double& curY_;
  DrawingRules& rules_;
  std::uint8_t mode_;
  OutputFrame frame_;
  bool padLayer_ = false;
  TApertureInForce aperture_;
  std::unordered_map<const XAperture*, CompositeShape> composites_;  // built once per reading
};

}  // namespace kovran
