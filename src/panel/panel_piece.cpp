/*
 * Turns a piece into its fixed record and back. The record carries no tags or offsets, so the
 * order of the calls is the format: a field moved in Encode must move in Decode too.
 */
#include "panel/panel_piece.h"

#include "core/record_codec.h"
#include "core/short_string.h"

namespace kovran {

TPanelPiece::Record TPanelPiece::Encode() const {
  Record bytes{};
  RecordWriter out(bytes);
  // 80 bytes with the length byte; with 2 for Number, 5 × 6 for the reals and 3 flags that makes
  // 115.
  out.String(ShortString<kMaxFileName>(FileName));
  out.Word(Number);
  out.Real(Width);
  out.Real(Height);
  out.Real(PosX);
  out.Real(PosY);
  out.Real(Margin);
  out.Byte(Rotated ? 1 : 0);
  out.Byte(Inverse ? 1 : 0);
  out.Byte(Mirrored ? 1 : 0);
  return bytes;
}

TPanelPiece TPanelPiece::Decode(const Record& bytes) {
  RecordReader in(bytes);
  TPanelPiece piece;
  piece.FileName = in.String<kMaxFileName>().Str();
  piece.Number = in.Word();
  piece.Width = in.Real();
  piece.Height = in.Real();
  piece.PosX = in.Real();
  piece.PosY = in.Real();
  piece.Margin = in.Real();
  piece.Rotated = in.Byte() != 0;
  piece.Inverse = in.Byte() != 0;
  piece.Mirrored = in.Byte() != 0;
  return piece;
}

}  // namespace kovran
