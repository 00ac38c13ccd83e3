#include "gerber/x_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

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

bool ReadWordStatement(std::string_view text, const CoordinateFormat& format, XWordStatement& stmt) {
  stmt = XWordStatement{};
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
        const std::size_t start = k;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        bool point = false;
        while (k < text.size() && (IsDigit(text[k]) || text[k] == '.')) {
          point = point || text[k] == '.';
          ++k;
        }
        const std::string_view number = text.substr(start, k - start);
        const bool isX = letter == 'X' || letter == 'I';
        const int decimals = isX ? format.XDecimals : format.YDecimals;
        double mm = 0.0;
        if (!point && !format.OmitTrailing && number.size() <= kMaxDigits && !number.empty() &&
            IsDigit(number.back())) {
          // The common coordinate: a few digits before the format's implied point.
          std::uint32_t digits = 0;
          for (char c : number)
            if (IsDigit(c)) digits = digits * 10 + static_cast<std::uint32_t>(c - '0');
          const double sign = number.front() == '-' ? -1.0 : 1.0;
          mm = sign * digits * (isX ? format.XDigitMm : format.YDigitMm);
        } else if (!CoordinateMm(number, isX ? format.XInteger : format.YInteger, decimals, format, mm)) {
          return false;
        }
        bool& has = letter == 'X'   ? stmt.HasX
                    : letter == 'Y' ? stmt.HasY
                    : letter == 'I' ? stmt.HasI
                                    : stmt.HasJ;
        double& value = letter == 'X' ? stmt.X : letter == 'Y' ? stmt.Y : letter == 'I' ? stmt.I : stmt.J;
        if (has) return false;
        has = true;
        value = mm;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

}  // namespace kovran
