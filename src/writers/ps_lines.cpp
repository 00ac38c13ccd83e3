#include "writers/ps_lines.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "files/text_file.h"
#include "writers/ps_header.h"

namespace kovran {

namespace {

constexpr std::string_view kProcNames[] = {"lin", "AQ", "AR", "AO", "lcirc", "fbox", "OV"};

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

}  // namespace

PsLine::PsLine(PsProc proc, std::initializer_list<double> operands)
    : Proc(proc), Count(static_cast<std::uint8_t>(std::min(operands.size(), Operands.size()))) {
  std::copy_n(operands.begin(), Count, Operands.begin());
}

char* FormatPsLine(char* out, const PsLine& line) {
  switch (line.Proc) {
    case PsProc::Thermal:
      return FormatThermal(out, line);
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

PsLinePipeline::PsLinePipeline(TTextFile& output) : output_(output) {
  for (Block& block : blocks_) {
    block.Lines.reserve(kBlockLines);
    block.Text.resize(kBlockLines * kMaxPsLineText);
  }
  try {
    formatter_ = std::thread([this] { FormatLoop(); });
  } catch (const std::system_error&) {
    // Submit formats on this thread.
  }
}

PsLinePipeline::~PsLinePipeline() {
  Finish();
  if (!formatter_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  formatter_.join();
}

void PsLinePipeline::Format(Block& block) {
  char* const begin = block.Text.data();
  char* out = begin;
  for (const PsLine& line : block.Lines) out = FormatPsLine(out, line);
  block.TextSize = static_cast<std::size_t>(out - begin);
}

void PsLinePipeline::FormatLoop() {
  for (std::size_t next = 0;; next = (next + 1) % kBlocks) {
    Block& block = blocks_[next];
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return block.Stage == State::Queued || stopping_; });
      if (block.Stage != State::Queued) return;
    }
    Format(block);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      block.Stage = State::Formatted;
    }
    changed_.notify_all();
  }
}

void PsLinePipeline::Submit() {
  Block& block = blocks_[filling_];
  if (formatter_.joinable()) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      block.Stage = State::Queued;
    }
    changed_.notify_all();
  } else {
    Format(block);
    block.Stage = State::Formatted;  // no other thread
  }
  ++queued_;
  filling_ = (filling_ + 1) % kBlocks;
  // The block to fill next must be free; when it is not, it is the oldest.
  for (;;) {
    bool write;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      write = queued_ > 0 &&
              (blocks_[oldest_].Stage == State::Formatted || blocks_[filling_].Stage != State::Free);
    }
    if (!write) break;
    WriteOldest();
  }
}

void PsLinePipeline::WriteOldest() {
  Block& block = blocks_[oldest_];
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return block.Stage == State::Formatted; });
  }
  output_.WriteBytes(std::string_view(block.Text.data(), block.TextSize));
  block.Lines.clear();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    block.Stage = State::Free;
  }
  oldest_ = (oldest_ + 1) % kBlocks;
  --queued_;
}

void PsLinePipeline::Finish() {
  if (!blocks_[filling_].Lines.empty()) Submit();
  while (queued_ > 0) WriteOldest();
}

}  // namespace kovran
