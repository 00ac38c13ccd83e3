// The parallel part of the extent pass: the Gerber file cut into chunks at statement
// boundaries, and each chunk read on a thread of its own from a guessed state.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "gerber/drawing_cuts.h"
#include "gerber/extent_tally.h"
#include "gerber/interpretation.h"

namespace kovran {

template <class Result>
class ChunkJobs;

/// How the extent pass cuts a file. The defaults leave small files to the one reading.
struct ExtentChunking {
  std::uint64_t LeadBytes = 64 * 1024;        // read first by the pass itself
  std::uint64_t MinChunkBytes = 1024 * 1024;  // no chunk smaller
  unsigned Threads = 0;                       // 0: one per processor
  std::uint64_t CutBytes = kDrawingCutBytes;  // the spacing of the drawing passes' cuts
};

/// Statement boundaries of the file open as Fd, as its one reading from the start meets
/// them: the end of the lead (about LeadBytes in), the ends of the chunks after it, and
/// last the end of the data (the end of the file or its first Ctrl-Z). Empty when the
/// file is not a regular one, is too small to cut, cannot be read, or only one thread
/// would run.
std::vector<std::uint64_t> PlanChunks(int fd, const ExtentChunking& chunking);

/// A cut's aperture: the one in force at the chunk's ExactFrom.
inline constexpr std::int16_t kSelectBeforeChunk = -2;

/// What a chunk gave, for the pass that takes the chunks in file order.
struct ChunkResult {
  enum class Stop : std::uint8_t {
    Bound,    // at the chunk's end
    Ended,    // its last statement ended the reading (M02, or an empty statement)
    DataEnd,  // its last statement was cut off by the end of the data
  };
  /// False: nothing below may be used, and the pass reads the chunk itself (a read
  /// error, a statement that does not parse, no state found that the start no longer
  /// changes, or the reading cancelled).
  bool Usable = false;
  /// The boundary from which the results hold, after the statements the chunk's start
  /// state still changes, and the state assumed there.
  std::uint64_t ExactFrom = 0;
  TReadingState StartState;
  /// Counted from ExactFrom, the empty statement of Stop::Ended included.
  std::uint64_t Statements = 0;
  /// D-codes from 10 on in the order the chunk first meets them, each with the index of
  /// its statement.
  std::vector<std::pair<std::uint64_t, std::int16_t>> FirstCodes;
  ExtentTally Tally;
  /// The cuts for the drawing passes after ExactFrom; a cut's DCode is
  /// kSelectBeforeChunk while no statement from ExactFrom on has selected one.
  std::vector<DrawingCut> Cuts;
  /// The last D-code the chunk selected from ExactFrom on, or kSelectBeforeChunk.
  std::int16_t LastSelect = kSelectBeforeChunk;
  TReadingState EndState;
  Stop StoppedBy = Stop::Bound;
};

/// The chunks between consecutive Bounds (from Bounds[0], the end of the lead), read on
/// up to Threads threads from Guess: the state at the end of the lead, which is then
/// taken for the state at the start of every chunk, its current point aside and its
/// quadrant and coordinate modes as the text before the chunk last set them.
class ChunkReaders {
 public:
  struct Job {
    int Fd = -1;
    std::vector<std::uint64_t> Bounds;
    TReadingState Guess;
    TFrame Frame;
    bool FlashNFly = false;
    ExtentTally Initial;  // the tally of an empty reading
    std::uint64_t CutBytes = kDrawingCutBytes;
  };
  ChunkReaders(Job job, unsigned threads);
  ~ChunkReaders();  // cancels the chunks not yet read and waits for the rest

  std::size_t Count() const;
  /// Chunk K's result, once read.
  const ChunkResult& Wait(std::size_t k);

 private:
  void Read(std::size_t k, ChunkResult& result, const std::atomic<bool>& cancelled);

  Job job_;
  std::unique_ptr<ChunkJobs<ChunkResult>> chunks_;
};

/// Threads: 0 is one per processor.
unsigned ChunkThreads(unsigned threads);

}  // namespace kovran
