// Helpers of the BLD writer tests: records from hex text, readable elements in messages.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <type_traits>
#include <variant>

#include "writers/bld_record.h"

namespace kovran {

/// 37 bytes from hex pairs; blanks between them are ignored.
inline BldRecordBytes Hex37(const std::string& hex) {
  // Zeroed at the start, so text with too few pairs leaves zeros at the end.
  BldRecordBytes out{};
  std::size_t n = 0;
  // Advances one character over a blank and two over a pair: "0000 ECFF" gives 00 00 EC FF, the
  // little-endian words 0 and −20.
  for (std::size_t i = 0; i + 1 < hex.size(); ++i) {
    if (hex[i] == ' ') continue;
    // Only the store is bounded; n counts on, so surplus pairs show up in the check below.
    if (n < out.size()) out[n] = static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16));
    ++n;
    ++i;
  }
  // A wrong count fails the test without stopping it, and the caller still gets an array to
  // compare.
  EXPECT_EQ(n, out.size()) << hex;
  return out;
}

/// GoogleTest prints elements with this.
inline void PrintTo(const TBldElement& e, std::ostream* os) {
  *os << "(" << e.X << "," << e.Y << ") L" << int{e.Layer} << " ";
  std::visit(
      [os](const auto& s) {
        using S = std::decay_t<decltype(s)>;
        // The if must be constexpr: each shape has its own fields, and only the discarded branches
        // of a template may name ones that S lacks.
        if constexpr (std::is_same_v<S, BldRoundPad>) *os << "round d=" << s.Diameter << " hole=" << s.Hole;
        if constexpr (std::is_same_v<S, BldSquarePad>) *os << "square " << s.Edge;
        if constexpr (std::is_same_v<S, BldArc>)
          *os << "arc " << s.StartAngle << ".." << s.EndAngle << " r=" << s.RadiusX << "/" << s.RadiusY
              << " w=" << s.Width;
        if constexpr (std::is_same_v<S, BldLine>)
          *os << "line to (" << s.EndX << "," << s.EndY << ") w=" << s.Width;
        if constexpr (std::is_same_v<S, BldRectangle>)
          *os << "rect " << s.Width << "x" << s.Height << " flag=" << s.FromLine;
        if constexpr (std::is_same_v<S, BldOctagonPad>) *os << "octagon " << s.Size;
        if constexpr (std::is_same_v<S, BldOvalPad>)
          *os << "oval w=" << s.Width << " straight=" << s.Straight << " rot=" << s.Rotation;
      },
      e.Shape);
}

}  // namespace kovran
