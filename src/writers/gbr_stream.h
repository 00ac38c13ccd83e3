// GbrStream: the statements of an extended Gerber file with the modal state (aperture,
// interpolation, polarity, current point) kept so that nothing in force is repeated;
// the statements are formatted and written on a thread of their own.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kovran {

class TTextFile;

/// A point in whole steps of the file's coordinate format.
struct GbrPoint {
  std::int64_t X = 0;
  std::int64_t Y = 0;
  bool operator==(const GbrPoint&) const = default;
};

/// One statement as decided by the calling thread, before formatting.
struct GbrRecord {
  enum Kind : std::uint8_t { Text, Select, Mode, Operation, Arc, RegionBegin, RegionEnd };
  Kind What = Text;
  std::uint8_t D = 0;  // Operation: 1, 2 or 3; Mode: 1, 2 or 3 (G01, G02, G03)
  bool WithX = true;   // Operation: the coordinates that differ from the current point
  bool WithY = true;
  std::int32_t Value = 0;  // Select: the D-code; Text: the index of its text in the block
  std::int64_t X = 0, Y = 0, I = 0, J = 0;
};

/// Every statement ends with "*" and CR LF. A coordinate beyond MaxSteps is written as
/// MaxSteps; Overflowed says so and the conversion ends. The output belongs to the
/// stream's thread until Finish: a write failure shows in Failed at once and is shown to
/// the user by the output's ReportFailure afterwards. Memory is a few fixed blocks.
class GbrStream {
 public:
  GbrStream(TTextFile& output, std::int64_t maxSteps);
  ~GbrStream();  // Finish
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
  /// G36 or G37: a region begins (its contour starts with a D02) or ends; the next
  /// segment states its G code again, as gerbv needs it.
  void Region(bool begin);

  const GbrPoint& Current() const { return current_; }
  bool Overflowed() const { return overflowed_; }
  /// Returns when everything given is in the output.
  void Finish();
  /// A write to the output has failed.
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }

 private:
  static constexpr std::size_t kBlocks = 8;
  static constexpr std::size_t kBlockRecords = 4096;
  struct alignas(64) Block {
    std::vector<GbrRecord> Records = std::vector<GbrRecord>(kBlockRecords);
    std::vector<std::string> Texts;
    std::size_t Count = 0;
    bool Queued = false;
  };

  void Add(const GbrRecord& record) {
    Block& block = blocks_[filling_];
    block.Records[block.Count++] = record;
    if (block.Count == kBlockRecords) Submit();
  }
  void SetMode(std::uint8_t mode);
  std::int64_t Checked(std::int64_t value);
  void Submit();
  void Write(Block& block);
  void WriteLoop();

  TTextFile& output_;
  std::int64_t maxSteps_;
  GbrPoint current_;
  bool known_ = false;  // current_ is the file's current point
  int dCode_ = -1;
  int polarity_ = -1;  // 0 dark, 1 clear, -1 not yet written
  std::uint8_t mode_ = 0;
  bool overflowed_ = false;

  std::array<Block, kBlocks> blocks_;
  alignas(64) std::size_t filling_ = 0;
  alignas(64) std::vector<char> text_;  // the thread's: one block's text
  std::atomic<bool> failed_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace kovran
