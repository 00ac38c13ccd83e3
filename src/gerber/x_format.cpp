#include "gerber/x_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "gerber/digit_run.h"

namespace kovran {

namespace {

constexpr int kMaxDigits = 9;  // integer or decimal digits of a format, as CAD programs write them

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 10^n for the scales of a format (|n| up to 20), without a pow per coordinate. The
// positive powers are exact; a division by one of them is as exact as a division can be.
constexpr std::array<double, 21> kPowersOfTen = [] {
  std::array<double, 21> powers{};
  double p = 1.0;
  for (double& power : powers) {
    power = p;
    p *= 10.0;
  }
  return powers;
}();

double DivideByPowerOfTen(double v, int n) {
  return n >= 0 ? v / kPowersOfTen[static_cast<std::size_t>(n)]
                : v * kPowersOfTen[static_cast<std::size_t>(-n)];
}

// "X24": the integer and decimal digits of one axis.
bool ReadAxisDigits(std::string_view body, std::size_t& k, char axis, int& integer, int& decimals) {
  if (body.size() < k + 3 || body[k] != axis || !IsDigit(body[k + 1]) || !IsDigit(body[k + 2])) return false;
  integer = body[k + 1] - '0';
  decimals = body[k + 2] - '0';
  k += 3;
  return integer <= kMaxDigits && decimals <= kMaxDigits && integer + decimals > 0;
}

// A code's number: digits only, at most nine of them.
bool ReadCode(std::string_view text, std::size_t& k, std::int32_t& code) {
  const std::size_t start = k;
  code = 0;
  while (k < text.size() && IsDigit(text[k]) && k - start < kMaxDigits) code = code * 10 + (text[k++] - '0');
  return k != start && (k == text.size() || !IsDigit(text[k]));
}

// The number of a coordinate word from K on, into millimetres. The common one, a few
// digits with the format's implied point, is taken in one go (eight bytes at a time
// where the statement has them); every other goes through CoordinateMm.
bool ReadCoordinate(std::string_view text, std::size_t& k, bool xAxis, const CoordinateFormat& format,
                    double& mm) {
  const std::size_t start = k;
  const std::size_t n = text.size();
  const bool negative = k < n && text[k] == '-';
  if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
  const std::size_t first = k;
  std::uint64_t digits = 0;
  if (k + 8 <= n) {
    const DigitRun run = ReadDigitRun(text.data() + k);
    if (run.count > 0 && run.count < 8) {
      digits = run.value;
      k += static_cast<std::size_t>(run.count);
    }
  }
  while (k < n && IsDigit(text[k]) && k - first < kMaxDigits)
    digits = digits * 10 + static_cast<std::uint64_t>(text[k++] - '0');
  if (k > first && !format.OmitTrailing && (k == n || (text[k] != '.' && !IsDigit(text[k])))) {
    mm = (negative ? -1.0 : 1.0) * static_cast<double>(digits) * (xAxis ? format.XDigitMm : format.YDigitMm);
    return true;
  }
  while (k < n && (IsDigit(text[k]) || text[k] == '.')) ++k;
  return CoordinateMm(text.substr(start, k - start), xAxis ? format.XInteger : format.YInteger,
                      xAxis ? format.XDecimals : format.YDecimals, format, mm);
}

}  // namespace

void CoordinateFormat::SetUnit(double mmPerUnit) {
  MmPerUnit = mmPerUnit;
  XDigitMm = DivideByPowerOfTen(mmPerUnit, XDecimals);
  YDigitMm = DivideByPowerOfTen(mmPerUnit, YDecimals);
}

bool ReadFormat(std::string_view body, CoordinateFormat& format) {
  if (body.substr(0, 2) != "FS") return false;
  std::size_t k = 2;
  CoordinateFormat f = format;
  if (k < body.size() && (body[k] == 'L' || body[k] == 'T' || body[k] == 'D'))
    f.OmitTrailing = body[k++] == 'T';
  if (k < body.size() && (body[k] == 'A' || body[k] == 'I')) f.Incremental = body[k++] == 'I';
  // Old files give sequence-number, G, D and M digits before the axes (N2, G2 ...).
  while (k + 1 < body.size() && (body[k] == 'N' || body[k] == 'G' || body[k] == 'D' || body[k] == 'M') &&
         IsDigit(body[k + 1]))
    k += 2;
  if (!ReadAxisDigits(body, k, 'X', f.XInteger, f.XDecimals)) return false;
  if (!ReadAxisDigits(body, k, 'Y', f.YInteger, f.YDecimals)) return false;
  if (k != body.size()) return false;
  f.Defined = true;
  f.SetUnit(f.MmPerUnit);
  format = f;
  return true;
}

bool ReadUnits(std::string_view body, CoordinateFormat& format) {
  if (body == "MOIN") {
    format.SetUnit(25.4);
    return true;
  }
  if (body == "MOMM") {
    format.SetUnit(1.0);
    return true;
  }
  return false;
}

bool CoordinateMm(std::string_view text, int integerDigits, int decimals, const CoordinateFormat& format,
                  double& mm) {
  bool negative = false;
  std::size_t k = 0;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
  const std::string_view number = text.substr(k);
  if (number.empty() || number.size() > 2 * kMaxDigits + 1) return false;
  double value = 0.0;
  if (number.find('.') != std::string_view::npos) {
    // A number with its decimal point stands for itself.
    const auto [end, ec] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != number.data() + number.size()) return false;
  } else {
    double digits = 0.0;
    for (char c : number) {
      if (!IsDigit(c)) return false;
      digits = digits * 10 + (c - '0');
    }
    int scale = decimals;
    // Trailing zeros left out: the digits are the leading ones of the full width.
    if (format.OmitTrailing) scale -= integerDigits + decimals - static_cast<int>(number.size());
    value = DivideByPowerOfTen(digits, scale);
  }
  mm = (negative ? -value : value) * format.MmPerUnit;
  return std::fabs(mm) <= kMaxExtendedMm;
}

namespace {

// The words in the order CAD programs write them, G, X, Y, I, J, D, M, each once: tested
// one after the other, which predicts far better than a switch per letter.
bool ReadOrderedWords(std::string_view text, const CoordinateFormat& format, XWordStatement& stmt) {
  const std::size_t n = text.size();
  std::size_t k = 0;
  if (k < n && text[k] == 'G') {
    if (!ReadCode(text, ++k, stmt.G)) return false;
    if (stmt.G == 4) return true;
  }
  if (k < n && text[k] == 'X') {
    if (!ReadCoordinate(text, ++k, true, format, stmt.X)) return false;
    stmt.HasX = true;
  }
  if (k < n && text[k] == 'Y') {
    if (!ReadCoordinate(text, ++k, false, format, stmt.Y)) return false;
    stmt.HasY = true;
  }
  if (k < n && text[k] == 'I') {
    if (!ReadCoordinate(text, ++k, true, format, stmt.I)) return false;
    stmt.HasI = true;
  }
  if (k < n && text[k] == 'J') {
    if (!ReadCoordinate(text, ++k, false, format, stmt.J)) return false;
    stmt.HasJ = true;
  }
  if (k < n && text[k] == 'D' && !ReadCode(text, ++k, stmt.D)) return false;
  if (k < n && text[k] == 'M' && !ReadCode(text, ++k, stmt.M)) return false;
  return k == n;
}

// Any order, each letter once.
bool ReadAnyWords(std::string_view text, const CoordinateFormat& format, XWordStatement& stmt) {
  std::size_t k = 0;
  while (k < text.size()) {
    const char letter = text[k++];
    switch (letter) {
      case 'G':
        if (stmt.G >= 0 || !ReadCode(text, k, stmt.G)) return false;
        if (stmt.G == 4) return true;  // a comment: the rest is its text
        break;
      case 'D':
        if (stmt.D >= 0 || !ReadCode(text, k, stmt.D)) return false;
        break;
      case 'M':
        if (stmt.M >= 0 || !ReadCode(text, k, stmt.M)) return false;
        break;
      case 'X':
      case 'Y':
      case 'I':
      case 'J': {
        const int axis = letter == 'X' ? 0 : letter == 'Y' ? 1 : letter == 'I' ? 2 : 3;
        bool* const has[] = {&stmt.HasX, &stmt.HasY, &stmt.HasI, &stmt.HasJ};
        double* const value[] = {&stmt.X, &stmt.Y, &stmt.I, &stmt.J};
        if (*has[axis]) return false;
        *has[axis] = true;
        if (!ReadCoordinate(text, k, axis % 2 == 0, format, *value[axis])) return false;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

bool ReadWordStatement(std::string_view text, const CoordinateFormat& format, XWordStatement& stmt) {
  stmt = XWordStatement{};
  if (ReadOrderedWords(text, format, stmt)) return true;
  stmt = XWordStatement{};
  return ReadAnyWords(text, format, stmt);
}

}  // namespace kovran
