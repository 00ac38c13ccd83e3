// One parsed Gerber statement (TGerberStatement), ParseStatement, which builds it from
// the significant characters of a statement, and ParseStatementInPlace, straight from the
// input buffer.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

/// What the D word (or a G55) of a statement asks for.
enum DKindCode : std::uint8_t {
  dkNone = 0,
  dkMove = 1,   // D02, exposure off
  dkDraw = 2,   // D01, exposure on
  dkFlash = 3,  // D03, or G55
};

/// Coordinates are Gerber units, valid only when their flag is set. D, G and M are -1
/// when the statement has no such word.
struct TGerberStatement {
  double X = 0.0;
  double Y = 0.0;
  double I = 0.0;  // X offset of an arc centre from the arc's start point
  double J = 0.0;  // Y offset of the arc centre
  bool HasI = false;
  bool HasJ = false;
  bool HasX = false;
  bool HasY = false;
  std::uint8_t DKind = dkNone;
  std::int16_t D = -1;
  std::int16_t G = -1;
  std::int16_t M = -1;
};

/// A number text of a word keeps at most this many characters; the rest is dropped.
inline constexpr std::size_t kMaxNumberText = 40;

/// Fills Stmt from S and returns true, or returns false for an unknown command; Stmt
/// then holds the words parsed before the failure and must not be used. Stmt is reset
/// first. Letters are taken in either case and in any order; each of X, Y, I, J, D, G,
/// M may appear once; K and Z words are passed over. A D, G or M value above 32767 does
/// not fit the 16-bit field and is refused as an unknown command.
bool ParseStatement(std::string_view s, TGerberStatement& stmt);

/// The common statement parsed straight from the unread bytes of a Gerber file, without
/// the statement reader's copy: when the bytes begin with a statement that
/// SplitStatement would take whole from them (no "%", no dropped byte inside,
/// its terminator among them) made only of coordinates and codes of one to seven digits,
/// fills Stmt exactly as SplitStatement and ParseStatement would and returns the bytes it
/// takes, up to and including the terminator. Otherwise, and for a word less than ten
/// bytes from the end of the bytes, returns 0, and the statement is left to them (Stmt
/// must then not be used).
std::size_t ParseStatementInPlace(std::string_view bytes, TGerberStatement& stmt);

}  // namespace kovran
