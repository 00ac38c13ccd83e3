// The DOS character devices as file names; printer ports print through the spooler.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kovran {

/// LPT, PRN, CON or COM, optionally followed by one of 1..9 or ":" and then ":"
/// (compared without regard to case): lpt1, LPT2:, PRN, PRN:, CON, COM3 are devices;
/// NUL, AUX, LPT10, C:\LPT1, dir/LPT1 are not.
bool IsDevice(std::string_view name);

/// Output to a device.
/// - LPTn and PRN (PRN and a bare LPT are LPT1) stream the data as it comes into the
///   system's print spooler `lp` (looked up on PATH, started directly, never through a
///   shell; its own output is discarded). When the environment variable KOVRAN_LPTn
///   (KOVRAN_LPT2 for LPT2 ...) is set and not empty, the job goes to that destination
///   (`lp -d NAME`); otherwise to the spooler's default printer.
/// - CON writes to the terminal (/dev/tty, or standard output when there is none).
/// - COMn writes to the serial port /dev/ttyS(n-1) (a bare COM is COM1) as the system
///   has configured it.
/// A spooler that is missing or cannot start, a port that cannot be opened, a failed
/// write (the spooler ended early) or a spooler that exits non-zero is the printer that
/// is not ready: Write or Close returns false, and every later Write and Close too.
/// Writes never raise SIGPIPE. The destructor closes an output not yet closed.
class DeviceOutput {
 public:
  /// The device named by `name`, or nullptr when IsDevice(name) is false. A device is
  /// always opened, as under DOS: whether it is ready shows at Write and Close.
  static std::unique_ptr<DeviceOutput> Open(std::string_view name);
  virtual ~DeviceOutput() = default;
  /// Hands all of `bytes` to the device; false when the device is not ready.
  virtual bool Write(std::string_view bytes) = 0;
  /// Ends the output (for a printer: closes the job and waits for the spooler's exit
  /// status); false when anything failed. Later calls return the same result.
  virtual bool Close() = 0;
};

}  // namespace kovran
