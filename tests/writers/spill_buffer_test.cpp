// The spill buffer: bytes back in order across its memory bound and its temporary file.
#include "writers/spill_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace kovran::test {
namespace {

// The spill buffer hands back every byte in order, across the memory's bound and after
// a Clear.
TEST(SpillBuffer, BytesComeBackInOrder) {
  for (const std::size_t total :
       {std::size_t{0}, std::size_t{99}, std::size_t{100}, std::size_t{101}, std::size_t{2345}}) {
    SCOPED_TRACE(total);
    SpillBuffer buffer(100);
    buffer.Append("stale");
    buffer.Clear();
    std::string appended;
    for (std::size_t n = 0; appended.size() < total; ++n) {
      const std::string piece(std::min<std::size_t>(n % 37 + 1, total - appended.size()),
                              static_cast<char>('a' + n % 26));
      ASSERT_TRUE(buffer.Append(piece));
      appended += piece;
    }
    EXPECT_LE(buffer.MemoryBytes(), 100u);
    EXPECT_EQ(buffer.SpilledBytes() > 0, total > 100);
    std::string emitted;
    ASSERT_TRUE(buffer.Emit([&](std::string_view bytes) { emitted += bytes; }));
    EXPECT_EQ(emitted, appended);
    EXPECT_EQ(buffer.Empty(), total == 0);
  }
}

}  // namespace
}  // namespace kovran::test
