// The PostScript writer's primitive lines as records, and the pipeline that turns them
// into text on a thread of its own while the drawing pass reads on.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "writers/block_ring.h"

namespace kovran {

class TTextFile;

/// The procedures of the prolog a primitive line calls. Thermal stands for the four
/// "lcirc" lines of a thermal; Slc0 and Slc1 for "  0 slc" and "  1 slc"; LinSquare
/// for the line of a square aperture, lengthened by half its width at each end so that
/// it covers the square at both ends, and the square itself ("AQ") when it has no
/// length.
///
/// The outlines of extended Gerber files: Um, Ul, Ubl, Ubr (start, line, arc counter-
/// clockwise and clockwise to a point around a centre), Uf (fill) and Ua (take away
/// from what follows until Gr); Pol (0 dark, 1 clear). A composite aperture is a
/// procedure of its own: DefineComposite (its D-code: "/D10 {"), its body from Ka to
/// Ke, EndDefinition ("} bd"), and CallComposite (x, y, D-code: "  x y D10").
enum class PsProc : std::uint8_t {
  Lin,
  AQ,
  AR,
  AO,
  Lcirc,
  Fbox,
  OV,
  Thermal,
  Slc0,
  Slc1,
  LinSquare,
  Um,
  Ul,
  Ubl,
  Ubr,
  Uf,
  Ua,
  Gs,
  Gr,
  Ka,
  Ke,
  Pol,
  DefineComposite,
  EndDefinition,
  CallComposite,
};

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
/// they came, formatting and writing them on a second thread (on the calling one when no
/// thread can be started), so that the pass reads on meanwhile. Output belongs to the
/// pipeline until Finish: a write failure shows as Failed here at once and is shown to
/// the user by Output->ReportFailure after Finish. Memory is a few fixed blocks,
/// whatever the number of records.
class PsLinePipeline {
 public:
  explicit PsLinePipeline(TTextFile& output);
  ~PsLinePipeline();  // Finish
  PsLinePipeline(const PsLinePipeline&) = delete;
  PsLinePipeline& operator=(const PsLinePipeline&) = delete;

  void Add(const PsLine& line) {
    Block& block = ring_.Filling();
    block.Lines[block.Count++] = line;
    if (block.Count == kBlockLines) ring_.Submit();
  }
  /// Returns when the text of every record added is in Output.
  void Finish();
  /// Text already formatted, written to Output after the records added so far; it is
  /// copied, the caller may reuse its memory at once.
  void WriteText(std::string_view text);
  /// A write to Output has failed.
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }

 private:
  static constexpr std::size_t kBlocks = 8;
  static constexpr std::size_t kBlockLines = 2048;
  static constexpr std::size_t kBlockText = 128 * 1024;
  struct Block {
    std::vector<PsLine> Lines = std::vector<PsLine>(kBlockLines);
    std::size_t Count = 0;
    std::vector<char> Text;  // or formatted text, taken only by WriteText
    std::size_t TextSize = 0;
  };

  /// Formats the block into text_ (or takes its text) and writes it to Output.
  void Write(Block& block);

  TTextFile& output_;
  std::vector<char> text_;  // the thread's: one block's text
  std::atomic<bool> failed_{false};
  BlockRing<Block, kBlocks> ring_{[this](Block& block) { Write(block); }};
};

}  // namespace kovran
