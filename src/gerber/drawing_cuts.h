// DrawingCuts: where the drawing passes may cut a large file into chunks, with the
// aperture in force at each cut, as the extent pass found them.
#pragma once

#include <cstdint>
#include <vector>

namespace kovran {

/// A statement boundary of the one reading, the D-code selected last before it
/// (kNoSelect: none yet) and the modes in force there, which a chunk drawn from the cut
/// assumes.
struct DrawingCut {
  std::uint64_t Offset = 0;
  std::int16_t DCode = -1;
  bool MultiQuadrant = false;
  bool Incremental = false;
};

inline constexpr std::int16_t kNoSelect = -1;

/// The spacing of the cuts: a cut is the first statement boundary at or after every
/// multiple of it. Small enough that the chunks in flight on every processor hold a few
/// megabytes of output, large enough that the pass's own work per chunk does not show.
inline constexpr std::uint64_t kDrawingCutBytes = 32 * 1024;

/// The multiple of Spacing (at least 1) that the next cut after Offset reaches.
inline std::uint64_t NextCutAfter(std::uint64_t offset, std::uint64_t spacing) {
  return (offset / spacing + 1) * spacing;
}

/// Empty for a file the extent pass read in one go: the drawing passes read it so too.
struct DrawingCuts {
  std::vector<DrawingCut> Cuts;     // in file order, the first after the extent pass's lead
  std::uint64_t DataEnd = 0;        // the end of the data
  std::vector<std::int16_t> Codes;  // every aperture code (10 and above) the file selects
  unsigned Threads = 0;             // as the extent pass ran: 0 is one per processor
};

}  // namespace kovran
