/*
 * Evaluates the arithmetic of macro text by recursive descent. Sum calls Product, which calls
 * Factor, and Factor returns to Sum for parentheses; this nesting gives the precedence. All three
 * advance one shared position, so a parser object serves a single evaluation.
 */
#include "gerber/x_expression.h"

#include <charconv>
#include <cmath>

namespace kovran {

namespace {

// Parentheses and signs nest at most this deep: a fuzzed macro cannot exhaust the stack.
constexpr int kMaxDepth = 64;

class ExpressionParser {
 public:
  ExpressionParser(std::string_view text, const MacroVariables& variables)
      : text_(text), variables_(variables) {}

  // Text left over after a valid start, or a result that overflowed, makes the whole expression
  // fail.
  bool Whole(double& value) { return Sum(value, 0) && k_ == text_.size() && std::isfinite(value); }

 private:
  // Works from left to right: "8-3-2" gives 3.
  bool Sum(double& value, int depth) {
    if (!Product(value, depth)) return false;
    while (k_ < text_.size() && (text_[k_] == '+' || text_[k_] == '-')) {
      const char op = text_[k_++];
      double term = 0.0;
      if (!Product(term, depth)) return false;
      value = op == '+' ? value + term : value - term;
    }
    return true;
  }

  bool Product(double& value, int depth) {
    if (!Factor(value, depth)) return false;
    while (k_ < text_.size() && (text_[k_] == 'x' || text_[k_] == 'X' || text_[k_] == '/')) {
      const char op = text_[k_++];
      double factor = 0.0;
      if (!Factor(factor, depth)) return false;
      // Division by zero fails at once, even where a later factor would hide the infinity.
      if (op == '/' && factor == 0.0) return false;
      value = op == '/' ? value / factor : value * factor;
    }
    return true;
  }

  // Only signs and parentheses raise depth, as only they recurse. A sign binds to its factor, so
  // "2--3" gives 5.
  bool Factor(double& value, int depth) {
    if (depth > kMaxDepth || k_ >= text_.size()) return false;
    const char c = text_[k_];
    if (c == '+' || c == '-') {
      ++k_;
      if (!Factor(value, depth + 1)) return false;
      if (c == '-') value = -value;
      return true;
    }
    if (c == '(') {
      ++k_;
      if (!Sum(value, depth + 1) || k_ >= text_.size() || text_[k_] != ')') return false;
      ++k_;
      return true;
    }
    if (c == '$') {
      ++k_;
      std::size_t n = 0;
      const auto [end, ec] = std::from_chars(text_.data() + k_, text_.data() + text_.size(), n);
      if (ec != std::errc()) return false;
      k_ = static_cast<std::size_t>(end - text_.data());
      value = variables_.Get(n);
      return true;
    }
    // Collecting digits and points first keeps exponents, "inf" and "nan" out. "1.2.3" is
    // collected whole, but the conversion stops at the second point and it fails.
    const std::size_t start = k_;
    while (k_ < text_.size() && ((text_[k_] >= '0' && text_[k_] <= '9') || text_[k_] == '.')) ++k_;
    if (k_ == start) return false;
    const auto [end, ec] =
        std::from_chars(text_.data() + start, text_.data() + k_, value, std::chars_format::fixed);
    return ec == std::errc() && end == text_.data() + k_;
  }

  std::string_view text_;
  const MacroVariables& variables_;
  std::size_t k_ = 0;
};

}  // namespace

// Numbers start at 1. Setting 3 in an empty list stores zeros for 1 and 2.
bool MacroVariables::Set(std::size_t n, double value) {
  if (n < 1 || n > kMaxVariable) return false;
  if (Values.size() < n) Values.resize(n, 0.0);
  Values[n - 1] = value;
  return true;
}

// Empty text fails. After a failure value may hold a partial result.
bool EvaluateExpression(std::string_view text, const MacroVariables& variables, double& value) {
  value = 0.0;
  return ExpressionParser(text, variables).Whole(value);
}

}  // namespace kovran
