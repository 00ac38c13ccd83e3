// The DOS character devices as file names; printer ports print through the spooler.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kovran {

/// LPT, PRN, CON or COM, optionally followed by one of 1..9 or ":" and then ":":
/// lpt1, LPT2:, PRN:, COM3 are devices; NUL, AUX, LPT10, dir/LPT1 are not.
bool IsDevice(std::string_view name);

/// Output to a device. Printer ports (LPTn, PRN) collect the text and hand it to the
/// system's print spooler (`lp`, found on PATH; LPT2 prints to the destination named
/// by the environment variable KOVRAN_LPT2 when set) when closed; CON writes to the
/// terminal. Any failure makes Write or Close return false: the printer is not ready.
class DeviceOutput {
 public:
  static std::unique_ptr<DeviceOutput> Open(std::string_view name);
  virtual ~DeviceOutput() = default;
  virtual bool Write(std::string_view bytes) = 0;
  virtual bool Close() = 0;
};

}  // namespace kovran
