#include "gerber/gerber_statement.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "files/statement_splitter.h"
#include "gerber/digit_run.h"

namespace kovran {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNumberChar(char c) { return IsDigit(c) || c == '+' || c == '-' || c == '.'; }

/// The end of the run of number characters (digits, signs, points) from `p`.
const char* NumberEnd(const char* p, const char* end) {
  while (p < end && IsNumberChar(*p)) ++p;
  return p;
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

/// A coordinate given as a sign and 1 to 15 digits that its word's text ends with, from
/// `p` (behind its letter) into `value`; returns the end of the digits, or nullptr for
/// any other number text. Nearly every coordinate is such a number, so the digits are
/// summed while they are scanned: below 2^53 the sum is exact in a double and so the
/// very value from_chars gives (-0 for "-0"). It is unsigned and may wrap on a longer
/// run, which is no short integer.
const char* TakeShortInteger(const char* p, const char* end, double& value) {
  const bool negative = p < end && *p == '-';
  const char* digits = p < end && (*p == '-' || *p == '+') ? p + 1 : p;
  const char* q = digits;
  std::uint64_t n = 0;
  while (q < end && IsDigit(*q)) n = n * 10 + static_cast<std::uint64_t>(*q++ - '0');
  const std::ptrdiff_t count = q - digits;
  if (count == 0 || count > 15 || (q < end && IsNumberChar(*q))) return nullptr;
  const auto magnitude = static_cast<double>(n);
  value = negative ? -magnitude : magnitude;
  return q;
}

/// The number of a coordinate word from `p` (behind its letter) into `value`; returns
/// the end of its number characters, or nullptr when they are no number. Each
/// coordinate may be given once. Short integers take the fast road; points, 16 and more
/// digits and the cut to kMaxNumberText the general one.
const char* TakeCoordinate(const char* p, const char* end, double& value, bool& given) {
  if (given) return nullptr;
  given = true;
  if (const char* q = TakeShortInteger(p, end, value)) return q;
  const char* wordEnd = NumberEnd(p, end);
  const auto length = std::min(static_cast<std::size_t>(wordEnd - p), kMaxNumberText);
  return DecimalValue(std::string_view(p, length), value) ? wordEnd : nullptr;
}

/// The digits of a D, G or M word from `p` into `field` (-1 until given; each code may
/// be given once); returns their end, or nullptr for no digits or a value above 32767.
/// Only the first kMaxNumberText digits count; the sum stops at 32768, so it cannot
/// overflow on a long run of digits.
const char* TakeCode(const char* p, const char* end, std::int16_t& field) {
  constexpr std::int32_t kTooLarge = INT16_MAX + 1;
  if (field != -1) return nullptr;
  const char* q = p;
  std::int32_t n = 0;
  for (; q < end && IsDigit(*q); ++q)
    if (static_cast<std::size_t>(q - p) < kMaxNumberText) n = std::min(n * 10 + (*q - '0'), kTooLarge);
  if (q == p || n == kTooLarge) return nullptr;
  field = static_cast<std::int16_t>(n);
  return q;
}

std::uint8_t DKindOf(std::int16_t d) {
  constexpr std::uint8_t kKinds[] = {dkNone, dkDraw, dkMove, dkFlash};
  return d >= 0 && d <= 3 ? kKinds[d] : std::uint8_t{dkNone};
}

/// What the letter of a word opens, and which field it fills.
struct WordLetter {
  enum Kind : std::uint8_t { None, Coordinate, Code, Skipped } kind = None;
  std::uint8_t slot = 0;  // into kCoordinates or kCodes
};

struct CoordinateField {
  double TGerberStatement::*value;
  bool TGerberStatement::*given;
};

constexpr CoordinateField kCoordinates[] = {{&TGerberStatement::X, &TGerberStatement::HasX},
                                            {&TGerberStatement::Y, &TGerberStatement::HasY},
                                            {&TGerberStatement::I, &TGerberStatement::HasI},
                                            {&TGerberStatement::J, &TGerberStatement::HasJ}};
constexpr std::int16_t TGerberStatement::*kCodes[] = {&TGerberStatement::D, &TGerberStatement::G,
                                                      &TGerberStatement::M};

/// Letters in either case; N, F, every other letter, digits and signs open nothing.
constexpr std::array<WordLetter, 256> MakeLetters() {
  std::array<WordLetter, 256> letters{};
  auto set = [&](char upper, WordLetter::Kind kind, std::uint8_t slot) {
    letters[static_cast<unsigned char>(upper)] =
        letters[static_cast<unsigned char>(upper - 'A' + 'a')] = {kind, slot};
  };
  set('X', WordLetter::Coordinate, 0);
  set('Y', WordLetter::Coordinate, 1);
  set('I', WordLetter::Coordinate, 2);
  set('J', WordLetter::Coordinate, 3);
  set('D', WordLetter::Code, 0);
  set('G', WordLetter::Code, 1);
  set('M', WordLetter::Code, 2);
  set('K', WordLetter::Skipped, 0);
  set('Z', WordLetter::Skipped, 0);
  return letters;
}

constexpr std::array<WordLetter, 256> kLetters = MakeLetters();

/// Takes the word whose letter is at `p`; returns the end of its number characters,
/// or nullptr when the word fails the statement. The letter is looked up in a table
/// rather than switched on: the switch's jump table mispredicted on most words, while
/// the three-way test of the word kind follows the statements' X, Y, D pattern.
const char* TakeWord(const char* p, const char* end, TGerberStatement& stmt) {
  const WordLetter letter = kLetters[static_cast<unsigned char>(*p++)];
  if (letter.kind == WordLetter::Coordinate) {
    const CoordinateField& field = kCoordinates[letter.slot];
    return TakeCoordinate(p, end, stmt.*field.value, stmt.*field.given);
  }
  if (letter.kind == WordLetter::Code) return TakeCode(p, end, stmt.*kCodes[letter.slot]);
  if (letter.kind == WordLetter::Skipped) return NumberEnd(p, end);  // K and Z: passed over
  return nullptr;
}

/// The bytes a word may use on the in-place road: its letter, a sign, eight bytes of
/// digits (at most seven of them, and the byte that ends them).
constexpr std::ptrdiff_t kInPlaceWordBytes = 10;

/// A word of the in-place road at `p`: a coordinate of one to seven digits with an
/// optional sign, or a code of one to seven digits up to 32767, given once each; returns
/// the end of its digits, or nullptr for any other word, which leaves the statement to
/// the general road. The caller has made sure kInPlaceWordBytes bytes are readable.
const char* TakeInPlaceWord(const char* p, TGerberStatement& stmt) {
  const WordLetter letter = kLetters[static_cast<unsigned char>(*p++)];
  if (letter.kind == WordLetter::Coordinate) {
    const CoordinateField& field = kCoordinates[letter.slot];
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    const DigitRun run = ReadDigitRun(p);
    if (stmt.*field.given || run.count == 0 || run.count == 8) return nullptr;
    stmt.*field.given = true;
    const auto magnitude = static_cast<double>(run.value);
    stmt.*field.value = negative ? -magnitude : magnitude;  // -0 for "-0", as from_chars
    return p + run.count;
  }
  if (letter.kind == WordLetter::Code) {
    std::int16_t& code = stmt.*kCodes[letter.slot];
    const DigitRun run = ReadDigitRun(p);
    if (code != -1 || run.count == 0 || run.count == 8 || run.value > INT16_MAX) return nullptr;
    code = static_cast<std::int16_t>(run.value);
    return p + run.count;
  }
  return nullptr;
}

}  // namespace

// Word by word: a letter, then its run of number characters, which ends at the next
// character that cannot belong to it (the next word's letter, or a character that fails
// the statement there). Taking each run whole, instead of feeding a state machine one
// character at a time, keeps the parser cheap; the file is parsed twice per conversion.
bool ParseStatement(std::string_view s, TGerberStatement& stmt) {
  stmt = TGerberStatement{};
  if (s.empty()) return false;  // an empty statement is no command
  const char* end = s.data() + s.size();
  for (const char* p = s.data(); p < end;) {
    p = TakeWord(p, end, stmt);
    if (p == nullptr) return false;
  }
  stmt.DKind = DKindOf(stmt.D);  // dkNone without a D word (-1)
  return true;
}

// What the statement reader would skip before the statement, then its words up to the
// terminator, each ending at the next word's letter; a dropped byte, a "%", a word off
// the in-place road or too near the end of the bytes leaves the statement to the
// general road. Within these bounds the reader would give exactly the bytes between the
// gaps and the terminator (never more than its 255: seven words of at most nine), so
// the words parse as they would there.
std::size_t ParseStatementInPlace(std::string_view bytes, TGerberStatement& stmt) {
  const char* const end = bytes.data() + bytes.size();
  const char* p = SkipStatementGap(bytes.data(), end);
  stmt = TGerberStatement{};
  for (;;) {
    if (end - p < kInPlaceWordBytes) return 0;
    p = TakeInPlaceWord(p, stmt);
    if (p == nullptr) return 0;
    const StatementByte next = StatementByteOf(*p);
    if (next == StatementByte::Terminator) {
      stmt.DKind = DKindOf(stmt.D);
      return static_cast<std::size_t>(p + 1 - bytes.data());
    }
    if (next != StatementByte::Significant) return 0;
  }
}

}  // namespace kovran
