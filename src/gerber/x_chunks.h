// The parallel parts of the passes over an extended Gerber file: the file cut into
// chunks at statement boundaries, each read (extent pass) or drawn (drawing pass) on a
// thread of its own from a state the pass checks against its own before it takes the
// chunk's results; where they differ it reads the chunk itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "gerber/converter.h"
#include "gerber/dcode_table.h"
#include "gerber/drawing_chunks.h"
#include "gerber/x_apertures.h"
#include "gerber/x_reader.h"
#include "gerber/x_sinks.h"

namespace kovran {

template <class Result>
class ChunkJobs;
template <class Result>
class ChunkWindow;

/// A statement boundary where a reading stood Between, with its state there.
struct XCut {
  std::uint64_t Offset = 0;
  XReadingState State;
  /// The layer of the objects before the cut; in a chunk's result Unknown while the
  /// chunk has met none (the layer before the chunk then holds).
  XLayer Layer = XLayer::Unknown;
  /// How many composite apertures were flashed before the cut: the first of
  /// ExtendedCuts::Composites (in a chunk's result: of the chunk's own).
  std::size_t Composites = 0;
};

/// What the extent pass leaves for the drawing pass of a file it read in chunks.
struct ExtendedCuts {
  std::vector<XCut> Cuts;  // in file order, about every kDrawingCutBytes
  std::uint64_t DataEnd = 0;
  ApertureDictionary Definitions;        // the file's, all of them
  std::vector<std::int16_t> Composites;  // D-codes of composite apertures, by first flash
  std::vector<std::int16_t> Codes;       // every D-code the file selects
  unsigned Threads = 0;                  // 0: one per processor
};

/// What an extent chunk gave. Ticks count the reading's calls of ExtendedSink::Tick
/// from ExactFrom on, FirstCodes the D-codes in the order of their first select there,
/// each with the Tick of its statement.
struct XExtentChunk {
  bool Usable = false;
  std::uint64_t ExactFrom = 0;
  XReadingState StartState;
  std::uint64_t End = 0;
  XReadingState EndState;
  bool Ended = false;  // at M02, M00 or the end of the data
  std::uint64_t Ticks = 0;
  std::vector<std::pair<std::uint64_t, std::int16_t>> FirstCodes;
  ExtentArea Area;
  std::vector<XCut> Cuts;
};

/// The chunks between consecutive Bounds (from Bounds[0], where the pass's own reading
/// stood Between), each read from the state the pass had there with its graphics state
/// as the text before the chunk sets it, and with the pass's definitions there.
class XExtentChunks {
 public:
  struct Job {
    int Fd = -1;
    std::vector<std::uint64_t> Bounds;  // the last one the end of the data
    XReadingState Guess;
    ApertureDictionary Definitions;
    std::uint64_t CutBytes = 0;
  };
  XExtentChunks(Job job, unsigned threads);
  ~XExtentChunks();  // cancels the chunks not yet read and waits for the rest

  std::size_t Count() const;
  const XExtentChunk& Wait(std::size_t k);

 private:
  void Read(std::size_t k, XExtentChunk& result, const std::atomic<bool>& cancelled);

  Job job_;
  std::unique_ptr<ChunkJobs<XExtentChunk>> chunks_;
};

/// What a drawing chunk gave: its drawing from its cut to End.
struct XDrawingChunk {
  bool Usable = false;
  std::uint64_t End = 0;
  XReadingState EndState;
  bool EndPadLayer = false;
  double EndX = 0.0;  // the current point, output units
  double EndY = 0.0;
  bool Ended = false;
  std::uint64_t Ticks = 0;
  std::unique_ptr<ChunkDrawing> Drawing;
};

/// The chunks from each of Starts to the next (the last to DataEnd), each drawn from
/// its cut's state by the writer's chunk drawing.
class XDrawingChunks {
 public:
  struct Job {
    int Fd = -1;
    std::span<const XCut> Starts;
    std::uint64_t DataEnd = 0;
    const ExtendedCuts* Cuts = nullptr;  // the definitions and composites
    OutputFrame Frame;
    std::uint8_t Mode = kDrawEverything;
    /// The aperture of every D-code the file selects, as the pass looks it up.
    const DCodeTable<TApertureInForce>* Apertures = nullptr;
    std::function<std::unique_ptr<ChunkDrawing>()> NewDrawing;
  };
  XDrawingChunks(Job job, unsigned threads);
  ~XDrawingChunks();

  std::size_t Count() const { return job_.Starts.size(); }
  XDrawingChunk& Wait(std::size_t k);
  void Release(std::size_t k);

 private:
  void Draw(std::size_t k, XDrawingChunk& result, const std::atomic<bool>& cancelled);

  Job job_;
  std::unique_ptr<ChunkWindow<XDrawingChunk>> chunks_;
};

}  // namespace kovran
