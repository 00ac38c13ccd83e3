// TBldConverter: the writer of BLD drawing files for the drawing editor, with GED.FIL.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gerber/converter.h"
#include "writers/bld_elements.h"
#include "writers/bld_record.h"
#include "writers/ged_fil.h"

namespace kovran {

class TRecordFile;

/// Coordinates and sizes reach the primitives in millimetres (CoordScale =
/// GerberResolution, SizeScale 1); each primitive writes one record (a thermal four)
/// in editor units. The file is the five header records of BldHeader, then the
/// elements in drawing order. At most 55001 records are written: the one that passes
/// 55000 ends the conversion as aborted, and the file stays as written.
class TBldConverter : public TConverter {
 public:
  /// The most records a file holds before the conversion counts as aborted.
  static constexpr std::uint16_t kMaxRecords = 55000;

  TBldConverter(std::string_view title, std::string_view gerberName,
                ConversionOptions options = CurrentConversionOptions());
  ~TBldConverter() override;

  void ConvertSteps(ConversionDriver& driver) override;
  void SelectLayer(bool flash) override;
  void DrawLine(double x1, double y1, double x2, double y2, double width) override;
  void FlashSquare(double x, double y, double size) override;
  void FlashRound(double x, double y, double size) override;
  void FlashOctagon(double x, double y, double size) override;
  void FlashRing(double x, double y, double size) override;
  void FlashThermal(double x, double y, double size) override;
  void FlashRectangle(double x, double y, double sizeX, double sizeY) override;
  void DrawArc(double cx, double cy, double radius, double startAngle, double endAngle,
               double width) override;
  void FlashOval(double x, double y, double sizeX, double sizeY) override;
  void CheckAbort() override;
  /// The editor has no clear polarity: what it paints is left out.
  void SetPolarity(bool clear) override;
  /// The outline as tracks of no width (lines and arcs); the fill is left out.
  void FillRegion(const Outline& area) override;
  /// What the record kinds hold of each part: an exposed circle is a round pad (with
  /// the hole of an unexposed circle around the same centre right after it), an
  /// exposed axis-parallel rectangle a rectangle, any other exposed part its outline
  /// as tracks; other unexposed parts are left out.
  void FlashComposite(double x, double y, const CompositeShape& shape) override;
  /// Row 9 says once what the drawing left out ("Weggelassen: Füllungen, klare
  /// Polarität, Aussparungen", as far as there were any).
  void EndPass() override;

  /// Records written so far, headers included.
  std::uint16_t RecordCount() const { return recordCount_; }
  /// The layer written into the elements of the moment (the setting modulo 8).
  std::uint8_t LayerNo() const { return pen_.Layer; }
  /// The length of one editor unit in mm, as the conversion chose it.
  double EditorUnit() const { return pen_.EditorUnit; }
  /// The BLD file's name once chosen; empty before.
  const std::string& OutputName() const { return outputName_; }

 private:
  /// Opens Output: the Gerber name with ".BLD" in batch mode, else the name the user
  /// chose in the output prompt (which also fills the GED.FIL record).
  void OpenOutput();
  /// Pad grid, offsets, editor resolution, zoom and the computed header fields.
  void PrepareDrawing();
  void WriteRecord(const BldRecordBytes& rec);
  /// An element record; none in clear polarity.
  void Write(const TBldElement& element);
  /// The outline's lines and arcs as tracks of no width, moved by (DX, DY).
  void WriteOutline(const Outline& area, double dx, double dy);
  /// GED.FIL beside the program when the editor's program file lies there.
  void LeaveParametersForEditor() const;
  void Status(int row, std::string_view text);

  std::unique_ptr<TRecordFile> output_;

 protected:
  /// Closes the file as far as it was written.
  void DiscardOutput() override;

 private:
  BldPen pen_;
  std::uint16_t recordCount_ = 0;
  std::string outputName_;
  std::optional<TGedFil> gedFil_;  // from the output prompt only
  bool clear_ = false;
  std::uint8_t leftOut_ = 0;  // kLeftOut... bits of what the drawing could not hold
};

}  // namespace kovran
