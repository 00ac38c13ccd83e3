/*
 * Turns primitive records into PostScript text and passes it to the output file in blocks. Records
 * gather in the ring's filling block; Write later formats a whole block into one shared buffer and
 * writes it in a single call. Text that is already formatted travels through the same ring, so it
 * keeps its place among the records. Finish must run before the output is used elsewhere, and the
 * destructor runs it too.
 */
#include "writers/ps_lines.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <tuple>

#include "files/text_file.h"
#include "writers/ps_header.h"

namespace kovran {

namespace {

// By PsProc; "" for the records formatted by a rule of their own.
constexpr std::string_view kProcNames[] = {"lin", "AQ", "AR", "AO",  "lcirc", "fbox", "OV", "",   "",
                                           "",    "",   "um", "ul",  "ubl",   "ubr",  "uf", "ua", "gs",
                                           "gr",  "ka", "ke", "pol", "",      "",     ""};
// The table is indexed by the enum's value, so a new PsProc needs its entry at the same position,
// "" included.
static_assert(std::size(kProcNames) == static_cast<std::size_t>(PsProc::CallComposite) + 1);

char* PutOperands(char* out, const double* operands, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    out = PutIntStr(out, operands[i]);
    *out++ = ' ';
  }
  return out;
}

char* EndLine(char* out) {
  out[0] = '\r';
  out[1] = '\n';
  return out + 2;
}

// The four quarter arcs differ only in their angles: the other operands are formatted
// once, not four times, for thermals are frequent on boards.
char* FormatThermal(char* out, const PsLine& line) {
  // The angles go between radius and line width: x 10, y 20, radius 30, width 4 gives "  10 20 30
  // 8 82 4 lcirc" first.
  constexpr std::string_view kQuarters[] = {"8 82 ", "98 172 ", "188 262 ", "278 352 "};
  char head[2 + 3 * (kMaxIntStr + 1)] = {' ', ' '};
  char* const headEnd = PutOperands(head + 2, line.Operands.data(), 3);
  char tail[kMaxIntStr + 1 + 5];
  char* tailEnd = PutOperands(tail, line.Operands.data() + 3, 1);
  tailEnd = std::copy_n("lcirc", 5, tailEnd);
  for (std::string_view angles : kQuarters) {
    out = std::copy(head, headEnd, out);
    out = std::copy(angles.begin(), angles.end(), out);
    out = EndLine(std::copy(tail, tailEnd, out));
  }
  return out;
}

// With width 20, a line from (0,0) to (100,0) has f = 0.1 and so runs from -10 to 110. A length
// near zero has no direction to extend along and would divide by zero, hence the AQ branch.
char* FormatSquareLine(char* out, const PsLine& line) {
  auto [x1, y1, x2, y2, width, unused] = line.Operands;
  double dx = x2 - x1;
  double dy = y2 - y1;
  const double length = std::hypot(dx, dy);
  if (length < 1e-10) return FormatPsLine(out, PsLine(PsProc::AQ, {x1, y1, width}));
  const double f = width / 2.0 / length;
  dx *= f;
  dy *= f;
  x1 -= dx, y1 -= dy, x2 += dx, y2 += dy;
  return FormatPsLine(out, PsLine(PsProc::Lin, {x1, y1, x2, y2, width}));
}

}  // namespace

// Operands beyond the sixth are dropped and absent ones stay 0, so formatters that index Operands
// directly never read unset values.
PsLine::PsLine(PsProc proc, std::initializer_list<double> operands)
    : Proc(proc),
      Count(static_cast<std::uint8_t>(std::min(operands.size(), std::tuple_size_v<decltype(Operands)>))) {
  std::copy_n(operands.begin(), Count, Operands.begin());
}

char* FormatPsLine(char* out, const PsLine& line) {
  switch (line.Proc) {
    case PsProc::LinSquare:
      return FormatSquareLine(out, line);
    case PsProc::Thermal:
      return FormatThermal(out, line);
    case PsProc::DefineComposite: {
      *out++ = '/';
      *out++ = 'D';
      out = PutIntStr(out, line.Operands[0]);
      return EndLine(std::copy_n(" {", 2, out));
    }
    case PsProc::EndDefinition:
      return EndLine(std::copy_n("} bd", 4, out));
    case PsProc::CallComposite: {
      *out++ = ' ';
      *out++ = ' ';
      // Only x and y go through PutOperands, as its trailing blank would split the "D" from its
      // number.
      out = PutOperands(out, line.Operands.data(), 2);
      *out++ = 'D';
      return EndLine(PutIntStr(out, line.Operands[2]));
    }
    case PsProc::Slc0:
    case PsProc::Slc1: {
      const std::string_view text = line.Proc == PsProc::Slc0 ? "  0 slc" : "  1 slc";
      return EndLine(std::copy(text.begin(), text.end(), out));
    }
    default: {
      *out++ = ' ';
      *out++ = ' ';
      out = PutOperands(out, line.Operands.data(), line.Count);
      const std::string_view name = kProcNames[static_cast<std::size_t>(line.Proc)];
      return EndLine(std::copy(name.begin(), name.end(), out));
    }
  }
}

// Sized for a full block of the longest records, so Write formats without bounds checks.
PsLinePipeline::PsLinePipeline(TTextFile& output) : output_(output), text_(kBlockLines * kMaxPsLineText) {}

PsLinePipeline::~PsLinePipeline() { Finish(); }

// A block holds either text or records, and TextSize decides which. Both counters are cleared so
// that the block can be filled again.
void PsLinePipeline::Write(Block& block) {
  if (block.TextSize > 0) {
    output_.WriteBytesQuietly(std::string_view(block.Text.data(), block.TextSize));
  } else {
    char* out = text_.data();
    for (std::size_t i = 0; i < block.Count; ++i) out = FormatPsLine(out, block.Lines[i]);
    output_.WriteBytesQuietly(std::string_view(text_.data(), static_cast<std::size_t>(out - text_.data())));
  }
  if (output_.Failed()) failed_ = true;
  block.Count = 0;
  block.TextSize = 0;
}

void PsLinePipeline::WriteText(std::string_view text) {
  // Pending records go first, in a block of their own; otherwise Write would see TextSize and skip
  // them.
  if (ring_.Filling().Count > 0) ring_.Submit();
  while (!text.empty()) {
    Block& block = ring_.Filling();
    // 300000 bytes, for example, go out as 131072, 131072 and 37856.
    block.TextSize = std::min(text.size(), kBlockText);
    if (block.Text.size() < kBlockText) block.Text.resize(kBlockText);
    std::copy_n(text.data(), block.TextSize, block.Text.data());
    text.remove_prefix(block.TextSize);
    ring_.Submit();
  }
}

void PsLinePipeline::Finish() {
  // WriteText submits each of its blocks itself, so only records can be left over here. A repeated
  // call finds none and just waits.
  if (ring_.Filling().Count > 0) ring_.Submit();
  ring_.WaitForAll();
}

}  // namespace kovran
