// The PostScript writer's primitive lines as records, and the pipeline that turns them
// into text on a thread of its own while the drawing pass reads on.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

namespace kovran {

class TTextFile;

/// The procedures of the prolog a primitive line calls. Thermal stands for the four
/// "lcirc" lines of a thermal; Slc0 and Slc1 for "  0 slc" and "  1 slc".
enum class PsProc : std::uint8_t { Lin, AQ, AR, AO, Lcirc, Fbox, OV, Thermal, Slc0, Slc1 };

/// One primitive line before formatting: "  a b c ... NAME", each operand as IntStr
/// prints it. A thermal holds x, y, ring radius and line width.
struct PsLine {
  PsProc Proc = PsProc::Lin;
  std::uint8_t Count = 0;
  std::array<double, 6> Operands{};

  PsLine() = default;
  PsLine(PsProc proc, std::initializer_list<double> operands);
};

/// The most bytes FormatPsLine writes for one record (a thermal's four lines).
inline constexpr std::size_t kMaxPsLineText = 4 * (2 + 6 * 12 + 8 + 2);

/// Writes the record's line or lines, each ended by CR LF, at `out`; returns the end.
char* FormatPsLine(char* out, const PsLine& line);

/// Takes the records of a drawing pass and writes their text to Output in the order
/// they came, formatting them on a second thread (on the calling one when no thread can
/// be started). All writing to Output happens on the calling thread, in Add and Finish,
/// so a failure is reported as every write of the file reports it. Memory is a few
/// fixed blocks, whatever the number of records.
class PsLinePipeline {
 public:
  explicit PsLinePipeline(TTextFile& output);
  ~PsLinePipeline();  // Finish
  PsLinePipeline(const PsLinePipeline&) = delete;
  PsLinePipeline& operator=(const PsLinePipeline&) = delete;

  void Add(const PsLine& line) {
    Block& block = blocks_[filling_];
    block.Lines.push_back(line);
    if (block.Lines.size() == kBlockLines) Submit();
  }
  /// Writes the text of every record added so far; returns when it is in Output.
  void Finish();

 private:
  static constexpr std::size_t kBlocks = 4;
  static constexpr std::size_t kBlockLines = 1024;
  enum class State : std::uint8_t { Free, Queued, Formatted };
  struct Block {
    std::vector<PsLine> Lines;
    std::vector<char> Text;
    std::size_t TextSize = 0;
    State Stage = State::Free;
  };

  /// Queues the block being filled and moves on to the next, writing every block already
  /// formatted, and waiting for the oldest when all are in use.
  void Submit();
  /// Waits until the oldest queued block is formatted and writes it.
  void WriteOldest();
  static void Format(Block& block);
  void FormatLoop();

  TTextFile& output_;
  std::array<Block, kBlocks> blocks_;
  std::size_t filling_ = 0;  // the block Add fills
  std::size_t oldest_ = 0;   // the oldest block queued and not yet written
  std::size_t queued_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::thread formatter_;
};

}  // namespace kovran
