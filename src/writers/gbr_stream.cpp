/*
 * Turns drawing calls into Gerber statements, leaving out what the modal state already has in
 * force. GbrStatements compares each call with that state, updates it and passes a GbrRecord to
 * the descendant's Add. GbrStream collects records in ring blocks that Write formats and sends to
 * the output on another thread, while GbrStatementText formats at once into its own buffer. Both
 * share FormatGbrRecord, so a chunk's text can be joined to the stream with WriteText, and
 * Continue then carries the chunk's final state over.
 */
#include "writers/gbr_stream.h"

#include <algorithm>

#include "files/text_file.h"
#include "writers/gbr_format.h"

namespace kovran {

namespace {

// The most bytes of formatted statements one block of the stream carries.
constexpr std::size_t kBlockBulk = 256 * 1024;
constexpr std::size_t kFirstTextBytes = 256 * 1024;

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

// The range is symmetric: with a limit of 999, -1200 becomes -999 and the overflow flag is set.
// The flag stays set until Restart.
std::int64_t GbrStatements::Checked(std::int64_t value) {
  if (value <= maxSteps_ && value >= -maxSteps_) return value;
  overflowed_ = true;
  return std::clamp(value, -maxSteps_, maxSteps_);
}

void GbrStatements::Select(int dCode) {
  if (dCode == dCode_) return;
  dCode_ = dCode;
  GbrRecord record;
  record.What = GbrRecord::Select;
  record.Value = dCode;
  Add(record);
}

void GbrStatements::Polarity(bool clear) {
  if (polarity_ == static_cast<int>(clear)) return;
  polarity_ = clear ? 1 : 0;
  // Goes through Line, and so into the same sequence as the records: the change takes effect
  // exactly between the statements around it.
  Line(clear ? "%LPC*%" : "%LPD*%");
}

void GbrStatements::SetMode(std::uint8_t mode) {
  if (mode == mode_) return;
  mode_ = mode;
  GbrRecord record;
  record.What = GbrRecord::Mode;
  record.D = mode;
  Add(record);
}

GbrRecord GbrStatements::Operation(std::uint8_t d, GbrPoint p) {
  GbrRecord record;
  record.What = GbrRecord::Operation;
  record.D = d;
  // X is also written when neither coordinate changes, so that no operation goes out without a
  // coordinate. From (100, 200), a line to (100, 300) gives Y300D01, and a flash at (100, 200)
  // gives X100D03.
  record.WithX = !known_ || p.X != current_.X || p.Y == current_.Y;
  record.WithY = !known_ || p.Y != current_.Y;
  record.X = Checked(p.X);
  record.Y = Checked(p.Y);
  // Keeps the point as asked for, not as clamped, so callers comparing with Current see their own
  // coordinates.
  current_ = p;
  known_ = true;
  return record;
}

void GbrStatements::MoveTo(GbrPoint p) {
  if (known_ && p == current_) return;
  Add(Operation(2, p));
}

void GbrStatements::LineTo(GbrPoint p) {
  SetMode(1);
  Add(Operation(1, p));
}

void GbrStatements::ArcTo(GbrPoint p, std::int64_t i, std::int64_t j, bool clockwise) {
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

void GbrStatements::FlashAt(GbrPoint p) { Add(Operation(3, p)); }

void GbrStatements::Region(bool begin) {
  GbrRecord record;
  record.What = begin ? GbrRecord::RegionBegin : GbrRecord::RegionEnd;
  Add(record);
  // With the point unknown, the contour's first MoveTo is written with both coordinates even if it
  // goes to where the last statement ended.
  if (begin) known_ = false;
  // gerbv draws linearly after G36 and G37 whatever was in force: an arc mode in force
  // is stated again before the next segment.
  if (mode_ != 1) mode_ = 0;
}

// What After did not state stays as it was here; its mode is taken whatever it is, for
// "not stated" there may also mean "to be stated again" (after a region).
void GbrStatements::Continue(const GbrStatements& after) {
  if (after.known_) {
    current_ = after.current_;
    known_ = true;
  }
  if (after.dCode_ != -1) dCode_ = after.dCode_;
  if (after.polarity_ != -1) polarity_ = after.polarity_;
  mode_ = after.mode_;
  // An overflow in a chunk must survive here, since the chunk's own flag is lost when it is
  // cleared.
  overflowed_ = overflowed_ || after.overflowed_;
}

void GbrStatements::Restart() {
  current_ = {};
  known_ = false;
  dCode_ = -1;
  polarity_ = -1;
  mode_ = 0;
  overflowed_ = false;
}

char* FormatGbrRecord(char* out, const GbrRecord& r) {
  switch (r.What) {
    // A Text record adds nothing here; its text lies in the block and is written by Write.
    case GbrRecord::Text:
      break;
    case GbrRecord::Select:
      return EndStatement(PutWord(out, 'D', r.Value));
    case GbrRecord::Mode:
      *out++ = 'G';
      *out++ = '0';
      *out++ = static_cast<char>('0' + r.D);
      return EndStatement(out);
    case GbrRecord::Operation:
      if (r.WithX) out = PutWord(out, 'X', r.X);
      if (r.WithY) out = PutWord(out, 'Y', r.Y);
      *out++ = 'D';
      *out++ = '0';
      *out++ = static_cast<char>('0' + r.D);
      return EndStatement(out);
    case GbrRecord::Arc:
      // Every word is written: I and J are not modal.
      out = PutWord(PutWord(PutWord(PutWord(out, 'X', r.X), 'Y', r.Y), 'I', r.I), 'J', r.J);
      return EndStatement(std::copy_n("D01", 3, out));
    case GbrRecord::RegionBegin:
    case GbrRecord::RegionEnd:
      return EndStatement(std::copy_n(r.What == GbrRecord::RegionBegin ? "G36" : "G37", 3, out));
  }
  return out;
}

GbrStream::GbrStream(TTextFile& output, std::int64_t maxSteps)
    : GbrStatements(maxSteps), output_(output), text_(kBlockRecords * kMaxGbrRecordText) {}

GbrStream::~GbrStream() { Finish(); }

void GbrStream::Line(std::string_view text) {
  Block& block = ring_.Filling();
  GbrRecord record;
  record.What = GbrRecord::Text;
  record.Value = static_cast<std::int32_t>(block.Texts.size());
  // The text must be in the block before Add, which may submit the block when this record fills
  // it.
  block.Texts.emplace_back(text);
  Add(record);
}

// In blocks of their own, copied: the text's memory is the caller's again at once.
void GbrStream::WriteText(std::string_view text) {
  // Write puts a block's Bulk ahead of its records, so records already waiting must leave in a
  // block of their own to stay in front of this text.
  if (ring_.Filling().Count > 0) ring_.Submit();
  while (!text.empty()) {
    Block& block = ring_.Filling();
    const std::size_t piece = std::min(text.size(), kBlockBulk);
    block.Bulk.assign(text.data(), piece);
    text.remove_prefix(piece);
    ring_.Submit();
  }
}

void GbrStream::Write(Block& block) {
  if (!block.Bulk.empty()) {
    output_.WriteBytesQuietly(block.Bulk);
    // Blocks are reused: text left here would be written again with the next records.
    block.Bulk.clear();
  }
  // Needs no bounds check: text_ has room for kBlockRecords records of the greatest length, 4096
  // times 100 bytes.
  char* const start = text_.data();
  char* out = start;
  const auto flushText = [&] {
    output_.WriteBytesQuietly(std::string_view(start, static_cast<std::size_t>(out - start)));
    out = start;
  };
  for (std::size_t n = 0; n < block.Count; ++n) {
    const GbrRecord& r = block.Records[n];
    if (r.What != GbrRecord::Text) {
      out = FormatGbrRecord(out, r);
      continue;
    }
    // The records formatted so far must reach the output before the text that follows them.
    flushText();
    output_.WriteBytesQuietly(block.Texts[static_cast<std::size_t>(r.Value)]);
    output_.WriteBytesQuietly("\r\n");
  }
  flushText();
  if (output_.Failed()) failed_ = true;
  block.Count = 0;
  block.Texts.clear();
}

// May be called again, as the destructor does: with no records waiting it submits nothing and only
// waits.
void GbrStream::Finish() {
  if (ring_.Filling().Count > 0) ring_.Submit();
  ring_.WaitForAll();
}

void GbrStatementText::Clear() {
  size_ = 0;
  Restart();
}

// Grows by half, or to what is needed if that is more. The pointer holds only until the next call,
// which may move the buffer, and size_ is advanced by the caller.
char* GbrStatementText::Room(std::size_t bytes) {
  if (text_.size() - size_ < bytes)
    text_.resize(std::max(size_ + bytes, text_.empty() ? kFirstTextBytes : text_.size() + text_.size() / 2));
  return text_.data() + size_;
}

void GbrStatementText::Line(std::string_view text) {
  char* out = std::copy(text.begin(), text.end(), Room(text.size() + 2));
  *out++ = '\r';
  *out++ = '\n';
  size_ = static_cast<std::size_t>(out - text_.data());
}

void GbrStatementText::Add(const GbrRecord& record) {
  size_ = static_cast<std::size_t>(FormatGbrRecord(Room(kMaxGbrRecordText), record) - text_.data());
}

}  // namespace kovran
