#include "gerber/gerber_statement.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace kovran {

namespace {

enum class Word { Between, X, Y, I, J, D, G, M, Skipped };

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

class StatementParser {
 public:
  explicit StatementParser(TGerberStatement& stmt) : stmt_(stmt) {}

  bool Run(std::string_view s) {
    stmt_ = TGerberStatement{};
    for (char c : s)
      if (!Feed(Upper(c))) return false;
    return FeedEndMark();
  }

 private:
  bool Feed(char c) {
    switch (word_) {
      case Word::Between:
        return StartWord(c);
      case Word::X:
      case Word::Y:
      case Word::I:
      case Word::J:
        return FeedCoordinate(c);
      case Word::D:
      case Word::G:
      case Word::M:
        return FeedCode(c);
      case Word::Skipped:
        return FeedSkipped(c);
    }
    return false;
  }

  // The end mark behind the last character is no word letter: it only closes the word
  // that is open. An empty statement fails here; after any other text a word is open.
  bool FeedEndMark() {
    switch (word_) {
      case Word::Between:
        return false;
      case Word::X:
      case Word::Y:
      case Word::I:
      case Word::J:
        return CloseCoordinate();
      case Word::D:
      case Word::G:
      case Word::M:
        return CloseCode();
      case Word::Skipped:
        return true;
    }
    return false;
  }

  bool StartWord(char c) {
    switch (c) {
      case 'X':
        return Open(Word::X);
      case 'Y':
        return Open(Word::Y);
      case 'I':
        return Open(Word::I);
      case 'J':
        return Open(Word::J);
      case 'D':
        return Open(Word::D);
      case 'G':
        return Open(Word::G);
      case 'M':
        return Open(Word::M);
      case 'K':
      case 'Z':
        return Open(Word::Skipped);
      default:
        return false;  // N, F, any other letter, a digit or a sign
    }
  }

  bool Open(Word word) {
    word_ = word;
    text_.clear();
    return true;
  }

  bool FeedCoordinate(char c) {
    if (IsDigit(c) || c == '+' || c == '-' || c == '.') {
      Append(c);
      return true;
    }
    return CloseCoordinate() && StartWord(c);
  }

  bool FeedCode(char c) {
    if (IsDigit(c)) {
      Append(c);
      return true;
    }
    return CloseCode() && StartWord(c);
  }

  bool FeedSkipped(char c) {
    if (IsDigit(c) || c == '+' || c == '-' || c == '.') return true;
    word_ = Word::Between;
    return StartWord(c);
  }

  bool CloseCoordinate() {
    double* value = nullptr;
    bool* given = nullptr;
    switch (word_) {
      case Word::X:
        value = &stmt_.X, given = &stmt_.HasX;
        break;
      case Word::Y:
        value = &stmt_.Y, given = &stmt_.HasY;
        break;
      case Word::I:
        value = &stmt_.I, given = &stmt_.HasI;
        break;
      default:
        value = &stmt_.J, given = &stmt_.HasJ;
        break;
    }
    word_ = Word::Between;
    if (*given || !DecimalValue(text_, *value)) return false;
    *given = true;
    return true;
  }

  bool CloseCode() {
    std::int16_t* field = word_ == Word::D ? &stmt_.D : word_ == Word::G ? &stmt_.G : &stmt_.M;
    const bool isD = word_ == Word::D;
    word_ = Word::Between;
    if (*field != -1 || !CodeValue(text_, *field)) return false;
    if (isD) stmt_.DKind = DKindOf(stmt_.D);
    return true;
  }

  static std::uint8_t DKindOf(std::int16_t d) {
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

  void Append(char c) {
    if (text_.size() < kMaxNumberText) text_ += c;
  }

  TGerberStatement& stmt_;
  Word word_ = Word::Between;
  std::string text_;
};

}  // namespace

bool ParseStatement(std::string_view s, TGerberStatement& stmt) { return StatementParser(stmt).Run(s); }

}  // namespace kovran
