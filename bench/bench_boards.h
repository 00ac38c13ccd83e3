// The benchmark's synthetic boards: the standard board and the pathological ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovran::bench {

/// standard: long Manhattan and 45° tracks, pad arrays and rows, waves of arcs, nine
/// apertures. serpentine: one pen-down run of all its points. dcodes: 990 apertures,
/// a select before every pad or track. arcs: multi-quadrant arcs only. incremental:
/// the standard board's kind of tracks and pads in incremental coordinates (G91).
/// extended: the standard board as an RS-274-X file (format, unit and apertures in the
/// file, the octagons as polygons, the thermals as a macro), the same statements else.
enum class BoardKind { Standard, Serpentine, DCodes, Arcs, Incremental, Extended };

/// The kinds named in a comma-separated list; false for an unknown name.
bool ParseBoardKinds(const std::string& list, std::vector<BoardKind>& kinds);
const char* BoardName(BoardKind kind);

/// The board's aperture table as a TOOL file (inches, CR LF lines).
std::string ToolFileOf(BoardKind kind);

/// Writes about Bytes of the board's statements to Path, the same bytes for the same
/// seed; exits with 2 when the file cannot be written.
void GenerateBoard(BoardKind kind, const std::string& path, std::uint64_t bytes, std::uint64_t seed);

}  // namespace kovran::bench
