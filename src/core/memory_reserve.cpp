#include "core/memory_reserve.h"

#include <memory>
#include <new>

namespace kovran {

namespace {

std::unique_ptr<char[]>& Reserve() {
  static std::unique_ptr<char[]> reserve;
  return reserve;
}

}  // namespace

void HoldMemoryReserve() {
  if (!Reserve()) Reserve().reset(new (std::nothrow) char[kMemoryReserveBytes]);
}

void ReleaseMemoryReserve() { Reserve().reset(); }

bool MemoryReserveHeld() { return Reserve() != nullptr; }

}  // namespace kovran
