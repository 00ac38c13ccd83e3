// GbrStream: the statements of an extended Gerber body, written through a buffer with
// the modal state (aperture, interpolation, polarity, current point) kept so that
// nothing is repeated that is already in force.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kovran {

class TTextFile;

/// A point in whole steps of the file's coordinate format.
struct GbrPoint {
  std::int64_t X = 0;
  std::int64_t Y = 0;
  bool operator==(const GbrPoint&) const = default;
};

/// Every statement ends with "*" and CR LF. A coordinate beyond MaxSteps is not
/// written; Overflowed says so and the conversion ends.
class GbrStream {
 public:
  GbrStream(TTextFile& output, std::int64_t maxSteps);
  ~GbrStream();  // Flush
  GbrStream(const GbrStream&) = delete;
  GbrStream& operator=(const GbrStream&) = delete;

  /// A statement or parameter block as it stands, its line end added.
  void Line(std::string_view text);
  /// Dnn*, unless Dnn is in force.
  void Select(int dCode);
  /// %LPC*% or %LPD*%, unless in force.
  void Polarity(bool clear);
  /// D02 to P unless the current point is P.
  void MoveTo(GbrPoint p);
  /// G01 and D01 to P.
  void LineTo(GbrPoint p);
  /// G02 (clockwise) or G03 and D01 to P around the centre at offset (I, J) from the
  /// current point; P is the current point for a full circle.
  void ArcTo(GbrPoint p, std::int64_t i, std::int64_t j, bool clockwise);
  /// D03 at P.
  void FlashAt(GbrPoint p);
  /// G36 or G37: a region begins (its contour starts with a D02) or ends.
  void Region(bool begin);

  const GbrPoint& Current() const { return current_; }
  bool Overflowed() const { return overflowed_; }
  /// Hands the buffered bytes to the output.
  void Flush();

 private:
  enum class Mode : std::uint8_t { None, Linear, Clockwise, CounterClockwise };

  void SetMode(Mode mode);
  /// Writes the coordinates that differ from the current point (X at least) and D.
  void Operation(GbrPoint p, int d);
  void PutWord(char letter, std::int64_t value);
  void EndStatement();
  void Reserve();

  TTextFile& output_;
  std::int64_t maxSteps_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  GbrPoint current_;
  bool known_ = false;  // current_ is the file's current point
  int dCode_ = -1;
  int polarity_ = -1;  // 0 dark, 1 clear, -1 not yet written
  Mode mode_ = Mode::None;
  bool overflowed_ = false;
};

}  // namespace kovran
