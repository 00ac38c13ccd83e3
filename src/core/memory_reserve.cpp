#include "core/memory_reserve.h"

#include <cstdlib>

namespace kovran {

namespace {

// malloc, not new (nothrow): where even an exception object finds no memory, a failing
// new would end the program instead of returning nothing.
void*& Reserve() {
  static void* reserve = nullptr;
  return reserve;
}

}  // namespace

void HoldMemoryReserve() {
  if (Reserve() == nullptr) Reserve() = std::malloc(kMemoryReserveBytes);
}

void ReleaseMemoryReserve() {
  std::free(Reserve());
  Reserve() = nullptr;
}

bool MemoryReserveHeld() { return Reserve() != nullptr; }

}  // namespace kovran
