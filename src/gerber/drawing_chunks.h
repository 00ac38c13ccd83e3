// The parallel part of a drawing pass: the chunks between the extent pass's cuts, each
// drawn on a thread of its own by the writer's chunk drawing, from a guessed state.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "gerber/converter.h"
#include "gerber/dcode_table.h"
#include "gerber/drawing_cuts.h"
#include "gerber/interpretation.h"
#include "gerber/primitive_writer.h"

namespace kovran {

class DrawingRules;
template <class Result>
class ChunkWindow;

/// A writer's drawing of one chunk, made on the chunk's thread: the chunk's primitives
/// as the writer's output bytes, which the pass hands to the writer in file order
/// (TConverter::WriteChunk). It touches nothing of the converter's.
class ChunkDrawing : public PrimitiveWriter {
 public:
  /// As TConverter::UseApertureInForce: the aperture the primitives after it are drawn
  /// with (a square one lengthens lines).
  virtual void UseAperture(const TApertureInForce& aperture) = 0;
  /// The output bytes drawn so far.
  virtual std::string_view Bytes() const = 0;
  /// The chunk met something this drawing does not make (the pass draws it itself).
  virtual bool Refused() const = 0;
  /// Empties the drawing for another chunk, keeping its memory.
  virtual void Clear() = 0;
  /// The rules that turn the chunk's motions and flashes into this drawing's
  /// primitives, at the current point (CurX, CurY) of the chunk's reading. Base: the
  /// standard rules (PrimitiveRules).
  virtual std::unique_ptr<DrawingRules> NewRules(const double& curX, const double& curY, std::uint8_t mode);

  // A drawing whose output may wait for later statements (HoldsBack: a DXF track's
  // text waits for its end) starts only after a statement that leaves nothing waiting
  // (EndsHeld), is read on past its chunk's end while something waits (Holding), and
  // gives what still waits when the reading ends there (EndOfReading). Base: nothing
  // ever waits, every statement boundary serves.
  virtual bool HoldsBack() const { return false; }
  virtual bool EndsHeld(const TPassState& /*state*/, const TMotion& /*motion*/) const { return true; }
  virtual bool Holding() const { return false; }
  virtual void EndOfReading() {}
  /// The chunk's statements are drawn from here on, on the layer the statements before
  /// selected last (the trace layer if none did). Base: nothing.
  virtual void BeginDrawing(bool /*padLayer*/) {}
  /// A chunk of an extended Gerber file is drawn from here on, in polarity Clear, after
  /// the flashes of the composite apertures Composites (D-codes, in the order of their
  /// first flash). Base: nothing; a writer whose drawing cannot draw such chunks gives
  /// none for an extended file.
  virtual void BeginExtended(bool /*clear*/, std::span<const std::int16_t> /*composites*/) {}
};

/// What a chunk gave, for the pass that takes the chunks in file order.
struct DrawingChunkResult {
  enum class Stop : std::uint8_t {
    Bound,    // at the chunk's end
    Ended,    // its last statement ended the reading (M02, or an empty statement)
    DataEnd,  // its last statement was cut off by the end of the data
  };
  /// False: nothing below may be used, and the pass reads the chunk itself (a read
  /// error, a statement that does not parse, no state found that the start no longer
  /// changes, an aperture not looked up, a refused primitive, no memory, cancelled).
  bool Usable = false;
  /// The boundary from which the drawing holds, and the state and D-code in force
  /// assumed there.
  std::uint64_t ExactFrom = 0;
  /// The boundary where the drawing ends: the chunk's end, or for a drawing that holds
  /// back, the end of the statement after it that left nothing waiting.
  std::uint64_t End = 0;
  TReadingState StartState;
  std::int16_t StartCode = -1;
  /// Counted from ExactFrom, the statement that ended the reading included.
  std::uint64_t Statements = 0;
  TReadingState EndState;
  std::int16_t EndCode = -1;
  Stop StoppedBy = Stop::Bound;
  std::unique_ptr<ChunkDrawing> Drawing;
};

/// The most chunks drawn ahead of the pass at once, whatever the number of processors:
/// their text is the memory the drawing pass adds (a chunk's page about 50 KB, its DXF
/// drawing 250 to 700 KB). Twelve keep 15 processors as busy as 17 did; eight do not.
inline constexpr std::size_t kMostChunksAhead = 12;

/// The chunks from each of Starts to the next (the last to DataEnd), drawn on up to
/// Threads threads, each from Guess (the pass's state at the first start) with its
/// current point and draw modes aside, and with the D-code, the quadrant mode and the
/// coordinate mode of its start. Only a few chunks more than there are threads (and
/// never more than a fixed number) are drawn ahead of the pass, so that memory stays
/// bounded whatever the file's size and the number of processors.
class DrawingChunks {
 public:
  struct Job {
    int Fd = -1;
    std::span<const DrawingCut> Starts;  // the owner's, kept while the chunks are drawn
    std::uint64_t DataEnd = 0;
    TReadingState Guess;
    TFrame Frame;
    bool FlashNFly = false;
    std::uint8_t Mode = kDrawEverything;
    /// The aperture of every D-code the file selects, as the pass looks it up.
    const DCodeTable<TApertureInForce>* Apertures = nullptr;
    /// Makes a chunk's drawing; called on the chunks' threads.
    std::function<std::unique_ptr<ChunkDrawing>()> NewDrawing;
  };
  DrawingChunks(Job job, unsigned threads);
  ~DrawingChunks();  // cancels the chunks not yet drawn and waits for the rest

  std::size_t Count() const { return job_.Starts.size(); }
  /// Chunk K's result, once drawn.
  DrawingChunkResult& Wait(std::size_t k);
  /// The pass is done with chunk K (its drawing is kept for a later chunk): a later
  /// chunk may start.
  void Release(std::size_t k);

 private:
  void Draw(std::size_t k, DrawingChunkResult& result, const std::atomic<bool>& cancelled);

  Job job_;
  std::unique_ptr<ChunkWindow<DrawingChunkResult>> chunks_;
};

}  // namespace kovran
