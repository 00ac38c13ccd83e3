// GbrStatements: the statements of an extended Gerber file with the modal state
// (aperture, interpolation, polarity, current point) kept so that nothing in force is
// repeated, into the output through a thread of their own (GbrStream) or into memory
// (GbrStatementText).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "writers/block_ring.h"
#include "writers/gbr_format.h"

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

/// The statements of an extended Gerber output as decided from the modal state, which
/// they keep so that nothing in force is repeated; where the records go is the
/// descendant's. Every statement ends with "*" and CR LF. A coordinate beyond MaxSteps
/// is written as MaxSteps; Overflowed says so and the conversion ends. A state not yet
/// stated (the start of a file or of a chunk) is stated at its first use.
class GbrStatements {
 public:
  explicit GbrStatements(std::int64_t maxSteps) : maxSteps_(maxSteps) {}
  virtual ~GbrStatements() = default;
  GbrStatements(const GbrStatements&) = delete;
  GbrStatements& operator=(const GbrStatements&) = delete;

  /// A statement or parameter block as it stands, its line end added.
  virtual void Line(std::string_view text) = 0;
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
  /// Takes the state After's statements, which follow these in the file, ended in: what
  /// they stated is in force now.
  void Continue(const GbrStatements& after);
  /// Forgets the state: everything is stated again at its next use.
  void Restart();

 protected:
  virtual void Add(const GbrRecord& record) = 0;

 private:
  void SetMode(std::uint8_t mode);
  std::int64_t Checked(std::int64_t value);
  GbrRecord Operation(std::uint8_t d, GbrPoint p);

  std::int64_t maxSteps_;
  GbrPoint current_;
  bool known_ = false;  // current_ is the file's current point
  int dCode_ = -1;
  int polarity_ = -1;      // 0 dark, 1 clear, -1 not yet stated
  std::uint8_t mode_ = 0;  // 0: not stated
  bool overflowed_ = false;
};

/// The longest text of one record other than a Text.
inline constexpr std::size_t kMaxGbrRecordText = 4 * (kMaxStepsText + 1) + 16;  // X, Y, I, J, D and the end

/// Writes a record other than a Text at `out`; returns the end.
char* FormatGbrRecord(char* out, const GbrRecord& record);

/// The statements into the output, formatted and written on a thread of their own. The
/// output belongs to the stream's thread until Finish: a write failure shows in Failed
/// at once and is shown to the user by the output's ReportFailure afterwards. Memory is
/// a few fixed blocks.
class GbrStream : public GbrStatements {
 public:
  GbrStream(TTextFile& output, std::int64_t maxSteps);
  ~GbrStream() override;  // Finish

  void Line(std::string_view text) override;
  /// Statements formatted elsewhere, after everything given so far.
  void WriteText(std::string_view text);
  /// Returns when everything given is in the output.
  void Finish();
  /// A write to the output has failed.
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }

 protected:
  void Add(const GbrRecord& record) override {
    Block& block = ring_.Filling();
    block.Records[block.Count++] = record;
    if (block.Count == kBlockRecords) ring_.Submit();
  }

 private:
  static constexpr std::size_t kBlocks = 8;
  static constexpr std::size_t kBlockRecords = 4096;
  struct Block {
    std::vector<GbrRecord> Records = std::vector<GbrRecord>(kBlockRecords);
    std::vector<std::string> Texts;
    std::string Bulk;  // formatted statements before the records (WriteText)
    std::size_t Count = 0;
  };

  void Write(Block& block);

  TTextFile& output_;
  std::vector<char> text_;  // the thread's: one block's text
  std::atomic<bool> failed_{false};
  BlockRing<Block, kBlocks> ring_{[this](Block& block) { Write(block); }};
};

/// The statements as text in memory, for a chunk drawn on a thread of its own; the
/// memory is kept across Clear.
class GbrStatementText : public GbrStatements {
 public:
  explicit GbrStatementText(std::int64_t maxSteps) : GbrStatements(maxSteps) {}
  void Line(std::string_view text) override;
  std::string_view Bytes() const { return {text_.data(), size_}; }
  /// Empty, with the state forgotten.
  void Clear();

 protected:
  void Add(const GbrRecord& record) override;

 private:
  char* Room(std::size_t bytes);

  std::vector<char> text_;
  std::size_t size_ = 0;
};

}  // namespace kovran
