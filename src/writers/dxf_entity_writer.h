// DxfEntityWriter: the DXF entities of the drawing primitives, the pad inserts and the
// tracks, built for a byte sink of the owner's (the converter's output, or a chunk's memory).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "gerber/geometry.h"
#include "gerber/primitive_writer.h"
#include "writers/dxf_format.h"

namespace kovran {

/// The block of each pad shape 0..6 (shape 3, the rectangle, never gets one: it is
/// drawn in place, as is the oval, shape 7).
inline constexpr std::array<std::string_view, 7> ShapeBlockName = {"RUND",   "ACHTECK", "QUADRAT", "RECT",
                                                                   "PASSER", "RING",    "THERMAL"};
inline constexpr std::size_t kNoBlock = ShapeBlockName.size();

/// The index into ShapeBlockName of the block that draws a pad of this shape code:
/// kNoBlock for rectangles and ovals, which are drawn in place; unknown codes flash
/// round and so take "RUND".
std::size_t BlockOfShape(std::int16_t shape);

/// One point of a track being collected, in mm, with the aperture in force when it
/// was added.
struct TTrackNode {
  double X = 0.0;
  double Y = 0.0;
  double Width = 0.0;
  bool Square = false;
};

/// The names and blocks every entity of one drawing pass is made with: they do not
/// change while the pass runs, so a chunk's drawing takes a copy.
struct DxfDrawingNames {
  std::string TraceLayer;  // the layers as the bytes of their value lines
  std::string PadLayer;
  std::array<bool, kNoBlock> Blocks{};  // the blocks the drawing holds
};

/// Every entity is built in one DxfLines and handed to Put at once; a track's lines
/// go to Hold instead and wait for its end, so that the pads flashed meanwhile go
/// before it. The owner says where the bytes go and whether it has stopped.
class DxfEntityWriter : public PrimitiveWriter {
 public:
  explicit DxfEntityWriter(DxfDrawingNames names);

  const DxfDrawingNames& Names() const { return names_; }
  void SetNames(DxfDrawingNames names) { names_ = std::move(names); }
  void AddBlock(std::size_t block) { names_.Blocks[block] = true; }

  /// The layer of every POLYLINE, VERTEX, SEQEND and SOLID from now on.
  void SelectLayer(bool flash) override;
  bool PadLayer() const { return pad_; }
  const std::string& Layer() const { return holding_ ? names_.TraceLayer : layer_; }

  void DrawLine(double x1, double y1, double x2, double y2, double width) override;
  void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
               double width) override;
  void FlashSquare(double x, double y, double size) override;
  void FlashRound(double x, double y, double size) override;
  void FlashOctagon(double x, double y, double size) override;
  void FlashRing(double x, double y, double size) override;
  void FlashThermal(double x, double y, double size) override;
  void FlashRectangle(double x, double y, double sizeX, double sizeY) override;
  void FlashOval(double x, double y, double sizeX, double sizeY) override;
  // The primitives of extended Gerber files are the converter's own (dxf_extended.cpp),
  // which holds their entities back until the blocks are known; chunks refuse them. They
  // never come here.
  void SetPolarity(bool /*clear*/) final {}
  void FillRegion(const Outline& /*area*/) final {}
  void FlashComposite(double /*x*/, double /*y*/, const CompositeShape& /*shape*/) final {}

  /// Inserted on layer "0"; scaled by |Scale| unless Scale is 1 within 0.0001.
  void Insert(double x, double y, double scale, std::string_view name);
  /// The pad of a shape at (X, Y): rectangles and ovals in place, the shapes with a
  /// block as an INSERT scaled to the width (unknown codes insert "RUND").
  void Flash(std::int16_t shape, double x, double y, double width, double height);

  // The building blocks of polylines, and the builder of the entity being made.
  void Polyline(bool closed);
  void Widths(double start, double end);
  void Vertex(double x, double y);
  void Bulge(double b);
  void SeqEnd();
  DxfLines& Lines() { return lines_; }
  /// The lines built in Lines to Put, or to Hold while a track's lines are made.
  void WriteLines();

  /// Appends a point to the track: its text is made at once and only the nodes the
  /// ends need are kept (the first, the last two). When Hold fails: OutOfMemory and
  /// the track is dropped.
  void AddTrackNode(const TTrackNode& node);
  bool TrackEmpty() const { return trackNodes_ == 0; }
  /// Writes the collected track as one open polyline on the trace layer, with square
  /// or tapered round ends by the first node's Square, and empties it.
  void FlushTrack();
  void DropTrack();

 protected:
  /// Entity bytes in their order.
  virtual void Put(std::string_view bytes) = 0;
  /// A track's bytes, kept until EmitHeld; false when they could not be kept.
  virtual bool Hold(std::string_view bytes) = 0;
  /// The held bytes to Put; false when not all of them could be read back.
  virtual bool EmitHeld() = 0;
  virtual void ClearHeld() = 0;
  /// Aborted: nothing more is made.
  virtual bool Stopped() const = 0;
  virtual void OutOfMemory() = 0;

 private:
  /// The POLYLINE head and the first end, once the second node is known.
  void TrackStart(const TTrackNode& second);
  /// The last end and SEQEND, from the last two nodes.
  void TrackEnd();

  DxfDrawingNames names_;
  std::string layer_;  // the layer selected last
  bool pad_ = false;
  DxfLines lines_;
  // The open track: its node count, its first node and its last two (Prev, Last).
  std::size_t trackNodes_ = 0;
  TTrackNode trackFirst_, trackPrev_, trackLast_;
  bool holding_ = false;  // the lines made go to Hold, on the trace layer
};

/// (X·C − Y·S, X·S + Y·C): the vector (X, Y) turned by the angle whose cosine and sine
/// are C and S.
TVec RotateVector(double x, double y, double c, double s);

}  // namespace kovran
