// A window in which a long operation shows its status rows and polls for an abort.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovran {

/// FixedText(value, width, decimals) when it fits in Width characters (or Width is 0);
/// otherwise a shorter form that does, right-aligned: fewer decimals (1234567.8 in 8
/// with 1 decimal is " 1234568"), else the exponent form with as many digits as fit
/// ("1.70E+10"), else Width asterisks. So a value never runs into the field beside it.
std::string FieldText(double value, int width, int decimals);

/// Colours are palette indexes: 1 ordinary text, 2 highlighted values.
/// Rows and columns are window coordinates; the inner area is columns 1..W-2 and rows
/// 1..H-2 (at most 60 rows).
class ProgressWindow {
 public:
  ProgressWindow(int width, int height, bool withAbort)
      : width_(width), height_(height), withAbort_(withAbort) {}
  virtual ~ProgressWindow() = default;

  /// Clips (X to 1..W-1, the text to end before column W-1; rows outside 1..H-2 or
  /// above 60 are ignored) and hands the visible text to Show.
  void WriteText(int x, int y, std::uint8_t color, std::string_view text);
  /// FieldText(value, width, decimals); moved to the left of its field when LeftAlign.
  void WriteReal(int x, int y, std::uint8_t color, double value, int width, int decimals, bool leftAlign);
  /// Advances the activity indicator "[|]" "[/]" "[─]" "[\]" on every (Every+1)-th call.
  /// Both this and ConfirmAbort run once per statement of every pass, and nearly every
  /// call only counts: that test is inline, the drawing and the polling are not.
  void Spin(int x, int y, std::uint8_t color, unsigned every) {
    if (every != 0 && spinCalls_ < every) {
      ++spinCalls_;  // stays at most Every: no reset, nothing drawn
      return;
    }
    SpinStep(x, y, color, every);
  }
  /// True when the user asked to abort (polled on every Every-th call, Every 0: always)
  /// and confirmed "Funktion wirklich abbrechen ?" with "Abbruch".
  bool ConfirmAbort(unsigned every) {
    if (!withAbort_) return false;
    if (every != 0) {
      ++confirmAbortCalls_;
      if (confirmAbortCalls_ % every != 0) return false;
    }
    return PollAndConfirm();
  }
  /// The same as Calls calls of Spin in a row (the indicator drawn once, as the last
  /// of them leaves it) and of ConfirmAbort (one poll at most, when the calls reach a
  /// multiple of Every), for statements that a helper thread has read. Every > 0.
  void SpinTimes(int x, int y, std::uint8_t color, unsigned every, std::uint64_t calls);
  bool ConfirmAbortTimes(unsigned every, std::uint64_t calls);
  /// Replaces the abort button by OK and waits until the user closes the window.
  virtual void WaitForOk() = 0;
  /// Takes the window off the screen, or puts it back in front: for an owner that keeps
  /// its conversion beyond the work the window shows (a preview). Base: nothing.
  virtual void SetHidden(bool /*hidden*/) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool HasAbortButton() const { return withAbort_; }

  /// The counters of ConfirmAbort and Spin are shared by every window of the run.
  static void ResetSharedCounters();

 protected:
  /// Draws an already clipped text at (X, Y) and keeps it for repainting.
  virtual void Show(int x, int y, std::uint8_t color, std::string_view text) = 0;
  /// Takes the pending input: true when a key, a command or the abort button came.
  virtual bool PollAbortRequest() = 0;

 private:
  /// Spin's counting step and, when the indicator advances, the drawing.
  void SpinStep(int x, int y, std::uint8_t color, unsigned every);
  /// The poll of ConfirmAbort and the question after a request.
  bool PollAndConfirm();

  // Shared by every window of the run, so that the polling rhythm and the indicator run
  // on from one window to the next. 64 bits: the poll counter never wraps in a run, so
  // ConfirmAbort(50) keeps polling on exact multiples of 50.
  static inline std::uint64_t confirmAbortCalls_ = 0;
  static inline std::uint64_t spinCalls_ = 0;
  static inline std::uint64_t spinPhase_ = 0;

  int width_;
  int height_;
  bool withAbort_;
};

}  // namespace kovran
