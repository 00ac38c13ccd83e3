#include "writers/gbr_stream.h"

#include <algorithm>
#include <system_error>

#include "files/text_file.h"
#include "writers/gbr_format.h"

namespace kovran {

namespace {

constexpr std::size_t kMaxRecordText = 4 * (kMaxStepsText + 1) + 16;  // X, Y, I, J, D and the end

char* EndStatement(char* out) {
  out[0] = '*';
  out[1] = '\r';
  out[2] = '\n';
  return out + 3;
}

char* PutWord(char* out, char letter, std::int64_t value) {
  *out++ = letter;
  return PutSteps(out, value);
}

}  // namespace

GbrStream::GbrStream(TTextFile& output, std::int64_t maxSteps)
    : output_(output), maxSteps_(maxSteps), text_(kBlockRecords * kMaxRecordText) {
  try {
    writer_ = std::thread([this] { WriteLoop(); });
  } catch (const std::system_error&) {
    // Submit writes on this thread.
  }
}

GbrStream::~GbrStream() {
  Finish();
  if (!writer_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

std::int64_t GbrStream::Checked(std::int64_t value) {
  if (value <= maxSteps_ && value >= -maxSteps_) return value;
  overflowed_ = true;
  return std::clamp(value, -maxSteps_, maxSteps_);
}

void GbrStream::Line(std::string_view text) {
  Block& block = blocks_[filling_];
  GbrRecord record;
  record.What = GbrRecord::Text;
  record.Value = static_cast<std::int32_t>(block.Texts.size());
  block.Texts.emplace_back(text);
  Add(record);
}

void GbrStream::Select(int dCode) {
  if (dCode == dCode_) return;
  dCode_ = dCode;
  GbrRecord record;
  record.What = GbrRecord::Select;
  record.Value = dCode;
  Add(record);
}

void GbrStream::Polarity(bool clear) {
  if (polarity_ == static_cast<int>(clear)) return;
  polarity_ = clear ? 1 : 0;
  Line(clear ? "%LPC*%" : "%LPD*%");
}

void GbrStream::SetMode(std::uint8_t mode) {
  if (mode == mode_) return;
  mode_ = mode;
  GbrRecord record;
  record.What = GbrRecord::Mode;
  record.D = mode;
  Add(record);
}

void GbrStream::MoveTo(GbrPoint p) {
  if (known_ && p == current_) return;
  GbrRecord record;
  record.What = GbrRecord::Operation;
  record.D = 2;
  record.WithX = !known_ || p.X != current_.X || p.Y == current_.Y;
  record.WithY = !known_ || p.Y != current_.Y;
  record.X = Checked(p.X);
  record.Y = Checked(p.Y);
  Add(record);
  current_ = p;
  known_ = true;
}

void GbrStream::LineTo(GbrPoint p) {
  SetMode(1);
  GbrRecord record;
  record.What = GbrRecord::Operation;
  record.D = 1;
  record.WithX = !known_ || p.X != current_.X || p.Y == current_.Y;
  record.WithY = !known_ || p.Y != current_.Y;
  record.X = Checked(p.X);
  record.Y = Checked(p.Y);
  Add(record);
  current_ = p;
  known_ = true;
}

void GbrStream::ArcTo(GbrPoint p, std::int64_t i, std::int64_t j, bool clockwise) {
  SetMode(clockwise ? 2 : 3);
  GbrRecord record;
  record.What = GbrRecord::Arc;
  record.X = Checked(p.X);
  record.Y = Checked(p.Y);
  record.I = Checked(i);
  record.J = Checked(j);
  Add(record);
  current_ = p;
  known_ = true;
}

void GbrStream::FlashAt(GbrPoint p) {
  GbrRecord record;
  record.What = GbrRecord::Operation;
  record.D = 3;
  record.WithX = !known_ || p.X != current_.X || p.Y == current_.Y;
  record.WithY = !known_ || p.Y != current_.Y;
  record.X = Checked(p.X);
  record.Y = Checked(p.Y);
  Add(record);
  current_ = p;
  known_ = true;
}

void GbrStream::Region(bool begin) {
  GbrRecord record;
  record.What = begin ? GbrRecord::RegionBegin : GbrRecord::RegionEnd;
  Add(record);
  if (begin) known_ = false;
  // gerbv draws linearly after G36 and G37 whatever was in force: an arc mode in force
  // is stated again before the next segment.
  if (mode_ != 1) mode_ = 0;
}

void GbrStream::Write(Block& block) {
  char* const start = text_.data();
  char* out = start;
  const auto flushText = [&] {
    output_.WriteBytesQuietly(std::string_view(start, static_cast<std::size_t>(out - start)));
    out = start;
  };
  for (std::size_t n = 0; n < block.Count; ++n) {
    const GbrRecord& r = block.Records[n];
    switch (r.What) {
      case GbrRecord::Text: {
        flushText();
        const std::string& text = block.Texts[static_cast<std::size_t>(r.Value)];
        output_.WriteBytesQuietly(text);
        output_.WriteBytesQuietly("\r\n");
        break;
      }
      case GbrRecord::Select:
        out = EndStatement(PutWord(out, 'D', r.Value));
        break;
      case GbrRecord::Mode:
        *out++ = 'G';
        *out++ = '0';
        *out++ = static_cast<char>('0' + r.D);
        out = EndStatement(out);
        break;
      case GbrRecord::Operation:
        if (r.WithX) out = PutWord(out, 'X', r.X);
        if (r.WithY) out = PutWord(out, 'Y', r.Y);
        *out++ = 'D';
        *out++ = '0';
        *out++ = static_cast<char>('0' + r.D);
        out = EndStatement(out);
        break;
      case GbrRecord::Arc:
        // Every word is written: I and J are not modal.
        out = PutWord(PutWord(PutWord(PutWord(out, 'X', r.X), 'Y', r.Y), 'I', r.I), 'J', r.J);
        out = EndStatement(std::copy_n("D01", 3, out));
        break;
      case GbrRecord::RegionBegin:
      case GbrRecord::RegionEnd:
        out = EndStatement(std::copy_n(r.What == GbrRecord::RegionBegin ? "G36" : "G37", 3, out));
        break;
    }
  }
  flushText();
  if (output_.Failed()) failed_ = true;
  block.Count = 0;
  block.Texts.clear();
}

void GbrStream::WriteLoop() {
  for (std::size_t next = 0;; next = (next + 1) % kBlocks) {
    Block& block = blocks_[next];
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return block.Queued || stopping_; });
      if (!block.Queued) return;
    }
    Write(block);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      block.Queued = false;
    }
    changed_.notify_all();
  }
}

void GbrStream::Submit() {
  Block& block = blocks_[filling_];
  filling_ = (filling_ + 1) % kBlocks;
  if (!writer_.joinable()) {
    Write(block);
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    block.Queued = true;
  }
  changed_.notify_all();
  Block& next = blocks_[filling_];
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !next.Queued; });
}

void GbrStream::Finish() {
  if (blocks_[filling_].Count > 0) Submit();
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] {
    return std::none_of(blocks_.begin(), blocks_.end(), [](const Block& b) { return b.Queued; });
  });
}

}  // namespace kovran
