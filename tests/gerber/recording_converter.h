// A writer that records every primitive call with its arguments as a line of text, for
// the engine's tests and its fuzz target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gerber/converter.h"

namespace kovran::test {

/// Each call becomes one line, "Name(arg, arg, ...)", numbers with 6 significant digits
/// ("DrawLine(0, 0, 25.4, 12.7, 0.1)"; booleans as 0 and 1). FlashTarget and FlashCross
/// are recorded and then run as the base defines them, so their decomposition shows in
/// the lines that follow. CheckAbort is not recorded. An outline reads "x y" for its
/// start, then "L x y" per line and "A x y c cx cy cw|ccw" per arc:
/// "FillRegion(0 0, L 10 0, L 10 10, L 0 0)"; a composite flash lists its parts as "+"
/// (exposed) or "-" outlines: "FlashComposite(5 5, D10 C, +[1 0, A 1 0 c 0 0 ccw])".
class RecordingConverter : public TConverter {
 public:
  struct Options {
    double CoordScale = 1.0;
    double SizeScale = 1.0;
    double OffsetX = 0.0;
    double OffsetY = 0.0;
    /// The drawing passes that Convert runs, in order.
    std::vector<std::uint8_t> Modes{0};
  };

  RecordingConverter(std::string_view fileName, Options options);
  explicit RecordingConverter(std::string_view fileName) : RecordingConverter(fileName, Options{}) {}

  /// RunConversion, then (unless Aborted) one DrawingPass per mode.
  void ConvertSteps(ConversionDriver& driver) override;

  void SelectLayer(bool flash) override;
  void DrawLine(double x1, double y1, double x2, double y2, double width) override;
  void FlashTarget(double x, double y, double size) override;
  void FlashCross(double x, double y, double size) override;
  void FlashSquare(double x, double y, double size) override;
  void FlashRound(double x, double y, double size) override;
  void FlashOctagon(double x, double y, double size) override;
  void FlashRing(double x, double y, double size) override;
  void FlashThermal(double x, double y, double size) override;
  void FlashRectangle(double x, double y, double sizeX, double sizeY) override;
  void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
               double width) override;
  void FlashOval(double x, double y, double sizeX, double sizeY) override;
  void SetSquareAperture(bool square) override;
  void SetPolarity(bool clear) override;
  void FillRegion(const Outline& area) override;
  void FlashComposite(double x, double y, const CompositeShape& shape) override;
  /// An outline as the calls show it.
  static std::string OutlineText(const Outline& area);

  /// The full table, from FileName, for an extent pass without RunConversion.
  void LoadApertures(const std::string& fileName);

  std::vector<std::string> Calls;
  /// The Calls of the kinds named (e.g. {"DrawLine", "FlashRound"}), in order.
  std::vector<std::string> CallsOf(const std::vector<std::string>& names) const;

  /// "Name(a, b, ...)" as Calls holds it.
  static std::string Line(std::string_view name, const std::vector<double>& args);

 private:
  void Record(std::string_view name, const std::vector<double>& args) { Calls.push_back(Line(name, args)); }

  std::vector<std::uint8_t> modes_;
};

}  // namespace kovran::test
