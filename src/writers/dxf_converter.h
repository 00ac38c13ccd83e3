// TDxfConverter: the writer of ASCII DXF drawings in millimetres, with a layer map
// template, one block per pad shape and wide polylines for tracks, arcs and pads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "gerber/converter.h"
#include "gerber/geometry.h"
#include "writers/dxf_entity_writer.h"
#include "writers/dxf_format.h"
#include "writers/spill_buffer.h"

namespace kovran {

class TextStream;
class TTextFile;

/// The layer map template, looked for in the program's directory.
inline constexpr std::string_view kDxfTemplateName = "KOVRAN.DXP";

/// CoordScale is GerberResolution and SizeScale 1, so every primitive argument is in
/// mm. Every DXF line goes through DxfText, which writes nothing once Aborted is set or
/// the output has failed: an aborted drawing ends where the abort happened.
class TDxfConverter : public TConverter {
 public:
  TDxfConverter(std::string_view title, std::string_view gerberName,
                ConversionOptions options = CurrentConversionOptions());
  ~TDxfConverter() override;

  /// RunConversion; the output (batch mode: the Gerber name with ".DXF"; otherwise
  /// the output prompt); the origin, header, template and blocks; the drawing pass;
  /// the trailer. Row 10 tells whether it ended or was aborted.
  void ConvertSteps(ConversionDriver& driver) override;
  /// Driver's drawing pass of everything with the DXF rules: straight draws merged into
  /// one polyline per pen-down run, pads as block inserts.
  void DrawTrackPass(ConversionDriver& driver);
  /// The track still collected is written.
  void EndPass() override;
  // The primitives are the drawing's entities.
  void SelectLayer(bool flash) override { entities_.SelectLayer(flash); }
  void DrawLine(double x1, double y1, double x2, double y2, double width) override {
    entities_.DrawLine(x1, y1, x2, y2, width);
  }
  void FlashSquare(double x, double y, double size) override { entities_.FlashSquare(x, y, size); }
  void FlashRound(double x, double y, double size) override { entities_.FlashRound(x, y, size); }
  void FlashOctagon(double x, double y, double size) override { entities_.FlashOctagon(x, y, size); }
  void FlashRing(double x, double y, double size) override { entities_.FlashRing(x, y, size); }
  void FlashThermal(double x, double y, double size) override { entities_.FlashThermal(x, y, size); }
  void FlashRectangle(double x, double y, double sizeX, double sizeY) override {
    entities_.FlashRectangle(x, y, sizeX, sizeY);
  }
  void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
               double width) override {
    entities_.DrawArc(cx, cy, radius, startAngle, endAngle, width);
  }
  void FlashOval(double x, double y, double sizeX, double sizeY) override {
    entities_.FlashOval(x, y, sizeX, sizeY);
  }
  /// The converter's abort test, then the output's Failed.
  void CheckAbort() override;
  /// A drawing cannot show clear polarity: what it paints is left out, and row 9 of
  /// the progress window says so once ("Weggelassen: klare Polarität").
  void SetPolarity(bool clear) override;
  /// The outline as a closed polyline (arcs as bulges) on the layer of the moment, its
  /// inside filled with SOLIDs.
  void FillRegion(const Outline& area) override;
  /// An INSERT of the block "D<code>", which the shape's first flash writes: SOLIDs
  /// filling what the parts cover in order, and the outlines of the exposed parts
  /// that no later part cuts. In an extended file the entities wait, beyond a bound in
  /// a temporary file, until the pass has written the last block.
  void FlashComposite(double x, double y, const CompositeShape& shape) override;
  /// Once the prologue has upper-cased the layer names (as far as the settings can
  /// store the capitals), the settings keep them so.
  void KeepSettings(TSettings& settings) const override;

  /// Inserted on layer "0"; scaled by |Scale| unless Scale is 1 within 0.0001.
  void DxfInsert(double x, double y, double scale, std::string_view name) {
    entities_.Insert(x, y, scale, name);
  }

  /// The pad of a shape at (X, Y): rectangles and ovals in place, the shapes with a
  /// block as an INSERT scaled to the width (unknown codes insert "RUND").
  void DxfFlash(std::int16_t shape, double x, double y, double width, double height) {
    entities_.Flash(shape, x, y, width, height);
  }

  /// Appends a point to the track: its text is made at once and only the nodes the
  /// ends need are kept (the first, the last two). The text waits for the track's end,
  /// in memory up to a bound, beyond it in a temporary file; when that fails: "Nicht
  /// genug Speicher !", Aborted, and the track is dropped.
  void AddTrackNode(const TTrackNode& node) { entities_.AddTrackNode(node); }
  bool TrackEmpty() const { return entities_.TrackEmpty(); }
  /// Writes the collected track as one open polyline on the trace layer, with square
  /// or tapered round ends by the first node's Square, and empties it.
  void FlushTrack() { entities_.FlushTrack(); }
  /// The bytes of the track's text held in memory: bounded, however long the track.
  std::size_t TrackMemoryBytes() const { return trackText_.MemoryBytes(); }

  /// A word-address file of the size the extent pass cuts is drawn in chunks on other
  /// threads (DxfChunkDrawing, with the names and blocks of this drawing); a chunk is
  /// taken where no track is open and the layer is the one it started on.
  std::unique_ptr<ChunkDrawing> NewChunkDrawing() const override;
  bool ChunkFits(const ChunkDrawing& chunk) const override;
  void WriteChunk(const ChunkDrawing& chunk) override;

  /// The layer of every POLYLINE, VERTEX and SEQEND, as its output bytes.
  const std::string& Layer() const { return entities_.Layer(); }

  /// The output file; only inside Convert.
  std::unique_ptr<TTextFile> Output;

 private:
  /// Moves the drawing so that the leftmost and lowest pads lie on the 2.54 mm grid
  /// counted from (DxfOffsetX, DxfOffsetY); sets OffsetX and OffsetY (and turns
  /// PadMinX, PadMinY into the grid remainder). Extents must be millimetres.
  void DxfOrigin();
  void DxfHeader();
  /// The header, the template with its substitutions, and one block per shape in use;
  /// it ends with the ENTITIES section opened. A template that cannot be opened, or
  /// read from its first line on, sets Aborted before anything is written; the
  /// template is copied as it is read, in memory bounded whatever its size.
  void DxfPrologue();

  // The line formats and entity building blocks.
  /// Failed of the output, or of the stream while the drawing pass writes through it.
  bool OutputFailed() const;
  /// Neither aborted nor failed, and not dropping what clear polarity draws.
  bool WritingEntities();
  void DxfText(std::string_view s);
  /// Entity bytes to the output, to the held entities, or nowhere in clear polarity.
  void PutEntityBytes(std::string_view bytes);
  /// Entities wait for the blocks an extended file's pass writes.
  bool HoldingEntities() const { return holdEntities_ && !writingBlock_; }
  void HoldEntity(std::string_view bytes);
  /// In clear polarity, outside a block: notes (and shows once) what is left out.
  bool DroppingClear();
  /// The BLOCKS section closed, the ENTITIES section opened and the held entities in it.
  void WriteHeldEntities();
  /// A closed polyline along the outline, moved by nothing: block or drawing units.
  void DxfOutline(const Outline& area);
  /// One SOLID per trapezoid of what the parts cover.
  void DxfFill(const std::vector<ShapePart>& parts);
  /// The parts' fill, and the outlines of the exposed parts no later part cuts.
  void DxfComposite(const std::vector<ShapePart>& parts);
  void DxfCompositeBlock(const CompositeShape& shape);
  void Group(int code, std::string_view value);
  void RealGroup(int code, double value);
  /// One line of the template into the output: the two substitution lines replaced,
  /// any other beginning with "&" dropped.
  void CopyTemplateLine(const std::string& line, std::uint16_t layerCount);
  /// The trace and pad layer names, upper-cased, are one name.
  bool OneLayer() const;
  void DxfLayerEntries();
  void DxfBlocks(const std::array<bool, kNoBlock>& blocks);

  /// The drawing's entities into PutEntityBytes, a track's text into trackText_.
  class OutputEntities final : public DxfEntityWriter {
   public:
    OutputEntities(TDxfConverter& dxf, DxfDrawingNames names)
        : DxfEntityWriter(std::move(names)), dxf_(dxf) {}

   protected:
    void Put(std::string_view bytes) override { dxf_.PutEntityBytes(bytes); }
    bool Hold(std::string_view bytes) override { return dxf_.trackText_.Append(bytes); }
    bool EmitHeld() override;
    void ClearHeld() override { dxf_.trackText_.Clear(); }
    bool Stopped() const override { return dxf_.aborted_; }
    void OutOfMemory() override { dxf_.ReportOutOfMemory(); }

   private:
    TDxfConverter& dxf_;
  };

  /// The names of the layers as the settings hold them now, no blocks.
  DxfDrawingNames NamesNow() const;

  std::unique_ptr<TextStream> stream_;  // the drawing pass's bytes into Output
  SpillBuffer trackText_;               // the track's lines: a pad flashed meanwhile goes before them
  OutputEntities entities_;
  DxfLines lines_;                 // the lines of the group being written
  bool layersUpperCased_ = false;  // the layer names of options_ are upper-cased
  // Extended Gerber files: the entities held while blocks may still come, the blocks
  // written by D-code, and clear polarity, which is left out.
  bool holdEntities_ = false;
  bool writingBlock_ = false;
  SpillBuffer heldEntities_;
  std::unordered_set<std::int16_t> compositeBlocks_;
  bool clear_ = false;
  bool clearShown_ = false;

 protected:
  /// Drops the track and closes the file as far as it was written.
  void DiscardOutput() override;
};

}  // namespace kovran
