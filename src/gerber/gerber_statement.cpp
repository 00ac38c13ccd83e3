#include "gerber/gerber_statement.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace kovran {

namespace {

/// What the letter of a word opens: a coordinate (X, Y, I, J), a code (D, G, M), a
/// word passed over (K, Z), or nothing (every other character fails the statement).
enum class WordKind { None, Coordinate, Code, Skipped };

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNumberChar(char c) { return IsDigit(c) || c == '+' || c == '-' || c == '.'; }

WordKind KindOf(char letter) {
  switch (letter) {
    case 'X':
    case 'Y':
    case 'I':
    case 'J':
      return WordKind::Coordinate;
    case 'D':
    case 'G':
    case 'M':
      return WordKind::Code;
    case 'K':
    case 'Z':
      return WordKind::Skipped;
    default:
      return WordKind::None;  // N, F, any other letter, a digit or a sign
  }
}

/// The end of the word's number characters from `from`: digits for a code, digits,
/// signs and points for the others (checked when the value is taken).
std::size_t NumberEnd(std::string_view s, std::size_t from, WordKind kind) {
  std::size_t end = from;
  if (kind == WordKind::Code) {
    while (end < s.size() && IsDigit(s[end])) ++end;
  } else {
    while (end < s.size() && IsNumberChar(s[end])) ++end;
  }
  return end;
}

/// The fast path for what nearly every coordinate is: an optional sign and at most 15
/// digits. Such a value is below 2^53, so the double holds it exactly and equals what
/// from_chars gives (including -0 for "-0"). False for anything else, which then takes
/// the general path.
bool IntegerValue(std::string_view text, double& value) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::size_t start = !text.empty() && (text[0] == '+' || negative) ? 1 : 0;
  const std::size_t digits = text.size() - start;
  if (digits == 0 || digits > 15) return false;
  std::uint64_t n = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    n = n * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  const auto magnitude = static_cast<double>(n);
  value = negative ? -magnitude : magnitude;
  return true;
}

/// Optional sign, then digits with at most one decimal point (at least one digit
/// somewhere); no exponent. The text is at most kMaxNumberText characters, so the value
/// always fits a double.
bool DecimalValue(std::string_view text, double& value) {
  std::size_t start = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) start = 1;
  bool digit = false;
  bool point = false;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;  // a second point, or a sign after the first character
    }
  }
  if (!digit) return false;
  // from_chars takes no "+": drop it, keep a "-".
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
  return error == std::errc() && end == last;
}

/// Decimal digits to a value of 0..32767; false for no digits or a larger value.
bool CodeValue(std::string_view digits, std::int16_t& value) {
  if (digits.empty()) return false;
  std::int32_t n = 0;
  for (char c : digits) {
    n = n * 10 + (c - '0');
    if (n > INT16_MAX) return false;
  }
  value = static_cast<std::int16_t>(n);
  return true;
}

std::uint8_t DKindOf(std::int16_t d) {
  switch (d) {
    case 1:
      return dkDraw;
    case 2:
      return dkMove;
    case 3:
      return dkFlash;
    default:
      return dkNone;
  }
}

/// Each coordinate may be given once.
bool SetCoordinate(std::string_view text, double& value, bool& given) {
  if (given || !(IntegerValue(text, value) || DecimalValue(text, value))) return false;
  given = true;
  return true;
}

/// Each code may be given once (-1: not yet).
bool SetCode(std::string_view text, std::int16_t& field) { return field == -1 && CodeValue(text, field); }

/// Takes one word: its letter (upper case) and its number text, cut to kMaxNumberText.
bool TakeWord(char letter, std::string_view text, TGerberStatement& stmt) {
  switch (letter) {
    case 'X':
      return SetCoordinate(text, stmt.X, stmt.HasX);
    case 'Y':
      return SetCoordinate(text, stmt.Y, stmt.HasY);
    case 'I':
      return SetCoordinate(text, stmt.I, stmt.HasI);
    case 'J':
      return SetCoordinate(text, stmt.J, stmt.HasJ);
    case 'D':
      if (!SetCode(text, stmt.D)) return false;
      stmt.DKind = DKindOf(stmt.D);
      return true;
    case 'G':
      return SetCode(text, stmt.G);
    case 'M':
      return SetCode(text, stmt.M);
    default:
      return true;  // K and Z
  }
}

}  // namespace

// Word by word: a letter, then its run of number characters, which ends at the next
// character that cannot belong to it (the next word's letter, or a character that fails
// the statement there). Taking each run whole, instead of feeding a state machine one
// character at a time, keeps the parser cheap; the file is parsed twice per conversion.
bool ParseStatement(std::string_view s, TGerberStatement& stmt) {
  stmt = TGerberStatement{};
  if (s.empty()) return false;  // an empty statement is no command
  std::size_t pos = 0;
  while (pos < s.size()) {
    const char letter = Upper(s[pos]);
    const WordKind kind = KindOf(letter);
    if (kind == WordKind::None) return false;
    const std::size_t end = NumberEnd(s, pos + 1, kind);
    const std::string_view text = s.substr(pos + 1, std::min(end - pos - 1, kMaxNumberText));
    if (!TakeWord(letter, text, stmt)) return false;
    pos = end;
  }
  return true;
}

}  // namespace kovran
