#include "writers/gbr_stream.h"

#include <algorithm>
#include <cstdlib>

#include "files/text_file.h"
#include "writers/gbr_format.h"

namespace kovran {

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;
constexpr std::size_t kMaxStatement = 4 * (kMaxStepsText + 1) + 16;  // X, Y, I, J and the rest

}  // namespace

GbrStream::GbrStream(TTextFile& output, std::int64_t maxSteps)
    : output_(output), maxSteps_(maxSteps), buffer_(kBufferBytes) {}

GbrStream::~GbrStream() { Flush(); }

void GbrStream::Flush() {
  if (used_ == 0) return;
  output_.WriteBytes(std::string_view(buffer_.data(), used_));
  used_ = 0;
}

void GbrStream::Reserve() {
  if (buffer_.size() - used_ < kMaxStatement) Flush();
}

void GbrStream::EndStatement() {
  buffer_[used_++] = '*';
  buffer_[used_++] = '\r';
  buffer_[used_++] = '\n';
}

void GbrStream::Line(std::string_view text) {
  Flush();
  output_.WriteLine(text);
}

void GbrStream::PutWord(char letter, std::int64_t value) {
  if (value > maxSteps_ || value < -maxSteps_) {
    overflowed_ = true;
    value = std::clamp(value, -maxSteps_, maxSteps_);
  }
  buffer_[used_++] = letter;
  used_ = static_cast<std::size_t>(PutSteps(buffer_.data() + used_, value) - buffer_.data());
}

void GbrStream::Select(int dCode) {
  if (dCode == dCode_) return;
  Reserve();
  dCode_ = dCode;
  PutWord('D', dCode);
  EndStatement();
}

void GbrStream::Polarity(bool clear) {
  if (polarity_ == static_cast<int>(clear)) return;
  polarity_ = clear ? 1 : 0;
  Line(clear ? "%LPC*%" : "%LPD*%");
}

void GbrStream::SetMode(Mode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  Reserve();
  const char* text = mode == Mode::Linear ? "G01" : mode == Mode::Clockwise ? "G02" : "G03";
  std::copy_n(text, 3, buffer_.data() + used_);
  used_ += 3;
  EndStatement();
}

void GbrStream::Operation(GbrPoint p, int d) {
  Reserve();
  const bool sameX = known_ && p.X == current_.X;
  const bool sameY = known_ && p.Y == current_.Y;
  if (!sameX || sameY) PutWord('X', p.X);
  if (!sameY) PutWord('Y', p.Y);
  buffer_[used_++] = 'D';
  buffer_[used_++] = '0';
  buffer_[used_++] = static_cast<char>('0' + d);
  EndStatement();
  current_ = p;
  known_ = true;
}

void GbrStream::MoveTo(GbrPoint p) {
  if (known_ && p == current_) return;
  Operation(p, 2);
}

void GbrStream::LineTo(GbrPoint p) {
  SetMode(Mode::Linear);
  Operation(p, 1);
}

void GbrStream::ArcTo(GbrPoint p, std::int64_t i, std::int64_t j, bool clockwise) {
  SetMode(clockwise ? Mode::Clockwise : Mode::CounterClockwise);
  Reserve();
  // Every word is written: a reader takes a missing X or Y of an arc as the current one
  // too, but I and J are not modal.
  PutWord('X', p.X);
  PutWord('Y', p.Y);
  PutWord('I', i);
  PutWord('J', j);
  buffer_[used_++] = 'D';
  buffer_[used_++] = '0';
  buffer_[used_++] = '1';
  EndStatement();
  current_ = p;
  known_ = true;
}

void GbrStream::FlashAt(GbrPoint p) { Operation(p, 3); }

void GbrStream::Region(bool begin) {
  Reserve();
  std::copy_n(begin ? "G36" : "G37", 3, buffer_.data() + used_);
  used_ += 3;
  EndStatement();
  if (begin) known_ = false;
  // gerbv draws the first arc of a region straight unless its G code follows the G36.
  mode_ = Mode::None;
}

}  // namespace kovran
