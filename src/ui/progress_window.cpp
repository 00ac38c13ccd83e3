#include "ui/progress_window.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "core/number_text.h"
#include "ui/text_row.h"
#include "ui/user_interface.h"

namespace kovran {

namespace {

constexpr int kMaxRows = 60;
constexpr std::size_t kMaxRealText = 80;
const double kLargestReal = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);  // the six-byte real's largest

/// Value in the form "1.70E+10" with as many digits after the point as Width allows;
/// empty when even "2E+10" does not fit.
std::string ExponentText(double value, int width) {
  for (int digits = std::max(width - 6, 0); digits >= 0; --digits) {
    char buffer[64];  // at most 34 digits: wider fields take the fixed form
    std::snprintf(buffer, sizeof buffer, "%.*E", digits, value);
    const std::string text = buffer;
    if (text.size() <= static_cast<std::size_t>(width)) return text;
  }
  return {};
}

}  // namespace

std::string FieldText(double value, int width, int decimals) {
  std::string text = FixedText(value, width, decimals);
  if (width <= 0 || text.size() <= static_cast<std::size_t>(width)) return text;
  // FixedText gives plain ASCII, so its size is its width. Fewer decimals first, then
  // the exponent form, which is the shorter one for the large magnitudes left.
  for (int fewer = std::min(decimals, 255) - 1; fewer >= 0; --fewer) {
    text = FixedText(value, width, fewer);
    if (text.size() <= static_cast<std::size_t>(width)) return text;
  }
  // As in FixedText, magnitudes beyond the six-byte real (and infinities) are its largest.
  if (std::fabs(value) > kLargestReal) value = std::copysign(kLargestReal, value);
  std::string shorter = ExponentText(value, width);
  if (shorter.empty()) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - shorter.size(), ' ') + shorter;
}

void ProgressWindow::ResetSharedCounters() {
  confirmAbortCalls_ = 0;
  spinCalls_ = 0;
  spinPhase_ = 0;
}

void ProgressWindow::WriteText(int x, int y, std::uint8_t color, std::string_view text) {
  // The inner area is columns 1..W-2 and rows 1..H-2; W-1 is the right frame column.
  const int rightEdge = width_ - 1;
  if (x > width_ - 2) x = rightEdge;
  if (x < 1) x = 1;
  if (y < 1 || y > height_ - 2 || y > kMaxRows) return;
  const int room = rightEdge - x;  // characters that fit before the frame
  std::string_view visible = room > 0 ? FirstChars(text, static_cast<std::size_t>(room)) : std::string_view();
  Show(x, y, color, visible);
}

void ProgressWindow::WriteReal(int x, int y, std::uint8_t color, double value, int width, int decimals,
                               bool leftAlign) {
  std::string text = std::string(FirstChars(FieldText(value, width, decimals), kMaxRealText));
  if (leftAlign) {
    std::size_t blanks = text.find_first_not_of(' ');
    if (blanks == std::string::npos) blanks = text.size();
    text = text.substr(blanks) + std::string(blanks, ' ');
  }
  WriteText(x, y, color, text);
}

void ProgressWindow::SpinStep(int x, int y, std::uint8_t color, unsigned every) {
  static constexpr std::string_view kIndicators[4] = {"|", "/", "\u2500", "\\"};
  if (every == 0) spinPhase_ = 0;
  ++spinCalls_;
  if (spinCalls_ > every) spinCalls_ = 0;
  if (spinCalls_ != 0) return;
  std::string text = "[";
  text += kIndicators[spinPhase_ % 4];
  text += "]";
  WriteText(x, y, color, text);
  ++spinPhase_;
}

// A call draws when the counter stands at Every (or above it, left by a call with a
// larger Every) and resets it; every other call counts: one draw per Every + 1 calls.
void ProgressWindow::SpinTimes(int x, int y, std::uint8_t color, unsigned every, std::uint64_t calls) {
  if (calls == 0) return;
  const std::uint64_t period = std::uint64_t{every} + 1;
  const std::uint64_t count = std::min<std::uint64_t>(spinCalls_, every);
  const std::uint64_t untilDraw = every - count + 1;
  if (calls < untilDraw) {
    spinCalls_ = count + calls;
    return;
  }
  const std::uint64_t afterFirst = calls - untilDraw;
  spinPhase_ += afterFirst / period;  // the draws before the last one
  spinCalls_ = every;                 // so that SpinStep draws the last one
  SpinStep(x, y, color, every);
  spinCalls_ = afterFirst % period;
}

bool ProgressWindow::ConfirmAbortTimes(unsigned every, std::uint64_t calls) {
  if (!withAbort_ || calls == 0) return false;
  const std::uint64_t before = confirmAbortCalls_;
  confirmAbortCalls_ += calls;
  if (before / every == confirmAbortCalls_ / every) return false;
  return PollAndConfirm();
}

bool ProgressWindow::PollAndConfirm() {
  if (!PollAbortRequest()) return false;
  // The request is used up by the question: after "Nein" the next abort needs new input.
  return UI().MessageBox("Funktion wirklich abbrechen ?", MessageKind::Confirmation, mbNo | mbCancel) ==
         cmCancel;
}

}  // namespace kovran
