// ReadDigitRun against the digits counted and summed one at a time.
#include "gerber/digit_run.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kovran {
namespace {

// Every length of run, ended by every byte that is no digit, with random digits and
// random bytes behind the end.
TEST(ReadDigitRun, CountsAndSumsTheLeadingDigits) {
  std::mt19937 random(7);
  for (int length = 0; length <= 8; ++length) {
    for (int stop = 0; stop < 256; ++stop) {
      if (stop >= '0' && stop <= '9') continue;
      for (int trial = 0; trial < 20; ++trial) {
        std::string bytes;
        std::uint32_t value = 0;
        for (int i = 0; i < length; ++i) {
          const int digit = static_cast<int>(random() % 10);
          bytes += static_cast<char>('0' + digit);
          value = value * 10 + static_cast<std::uint32_t>(digit);
        }
        bytes += static_cast<char>(stop);
        while (bytes.size() < 8) bytes += static_cast<char>(random() % 256);
        const DigitRun run = ReadDigitRun(bytes.data());
        ASSERT_EQ(run.count, length) << "bytes \"" << bytes << "\"";
        if (length >= 1 && length <= 7) {
          ASSERT_EQ(run.value, value) << "bytes \"" << bytes << "\"";
        }
      }
    }
  }
  EXPECT_EQ(ReadDigitRun("9999999*").value, 9999999u);
  EXPECT_EQ(ReadDigitRun("0000000*").value, 0u);
}

}  // namespace
}  // namespace kovran
