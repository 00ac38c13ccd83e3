/*
 * Builds pseudo-random Gerber text for tests, ending in M02. One generator, seeded once, drives
 * every choice, so equal arguments repeat the same board within a build; adding or removing a draw
 * shifts everything after it. The plain form keeps to selects, arcs and moves, while the wild form
 * mixes in mode codes, odd separators and unusual statements.
 */
#include "random_board.h"

#include <cstdlib>
#include <random>
#include <vector>

namespace kovran::test {

namespace {

// Three in four are plain integers from -limit to limit, the only kind that can be negative. The
// zero-padded and very long forms ignore the limit.
std::string Number(std::mt19937& r, int limit) {
  const int kind = static_cast<int>(r() % 20);
  const int value = static_cast<int>(r() % static_cast<unsigned>(2 * limit + 1)) - limit;
  if (kind < 15) return std::to_string(value);
  if (kind < 17) return std::to_string(std::abs(value)) + "." + std::to_string(r() % 100);
  if (kind < 18) return "+" + std::to_string(std::abs(value));
  if (kind < 19) return "000" + std::to_string(r() % 9999);
  return std::to_string(r() % 1000000000) + std::to_string(r() % 100000000);  // beyond seven digits
}

std::string Pick(std::mt19937& r, const std::vector<std::string>& choices) {
  return choices[r() % choices.size()];
}

}  // namespace

std::string Board(unsigned seed, bool wild, bool stops) {
  std::mt19937 r(seed);
  std::string text = wild ? Pick(r, {"%IPPOS*%\r\n", "G90*\r\n", "", "%MOIN*%\n", "%\r\n"}) : "G75*\r\n";
  const int count = 80 + static_cast<int>(r() % 400);
  for (int i = 0; i < count; ++i) {
    const int kind = static_cast<int>(r() % 100);
    std::string s;
    if (kind < 5) {
      s = "D" + std::to_string(10 + r() % 13);
    } else if (kind < 15) {
      s = Pick(r, {"G02", "G03", ""}) + "X" + Number(r, 5000) + "Y" + Number(r, 5000) + "I" +
          Number(r, 2000) + "J" + Number(r, 2000) + "D01";
    } else if (wild && kind < 20) {
      // Without wild, these kinds fall through to the ordinary moves below.
      s = Pick(r, {"G01", "G74", "G75", "G90", "G91", "G54D11", "G55", "M30", "G70", "X1%AB%Y2", "X9%%"});
    } else if (wild && kind < 23) {
      s = "X" + Number(r, 5000) + " Y" + Number(r, 5000) + "K3 D0" + std::to_string(1 + r() % 3);
    } else if (wild && stops && kind < 24) {
      s = Pick(r, {"", "N10X1", "X1X2", "D01D02", "M02"});
    } else if (kind < 70) {
      // Listing "1" twice makes half of these moves draw.
      s = "X" + Number(r, 9000) + "Y" + Number(r, 9000) + "D0" + Pick(r, {"1", "1", "2", "3"});
    } else {
      s = Pick(r, {"X", "Y"}) + Number(r, 9000) + "D0" + std::to_string(1 + r() % 3);
    }
    text += s + (wild ? Pick(r, {"*\r\n", "*\r\n", "*\n", "*", "$", "\r\n*", "**"}) : "*\r\n");
  }
  if (wild && r() % 4 == 0)
    text +=
        "\x1A"
        "X99999Y99999D03*";
  return text + "M02*\r\n";
}

}  // namespace kovran::test
