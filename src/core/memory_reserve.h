// The block of memory held back so that running out of memory can still be reported.
#pragma once

#include <cstddef>

namespace kovran {

/// What is held back: enough for the message boxes and window rows that report the
/// failure, whichever user interface shows them.
inline constexpr std::size_t kMemoryReserveBytes = std::size_t{1} << 20;

/// Takes the reserve when it is not held; when the memory is not there the program
/// goes on without one. Never throws.
void HoldMemoryReserve();
/// Gives the reserve back, so that the report of a failed allocation finds memory.
void ReleaseMemoryReserve();
/// Whether the reserve is held.
bool MemoryReserveHeld();

}  // namespace kovran
