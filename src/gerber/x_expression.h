// The arithmetic expressions of aperture macros: numbers, the variables $1, $2 ..., the
// operators + - x / with their usual precedence, unary signs and parentheses.
#pragma once

#include <string_view>
#include <vector>

namespace kovran {

/// The values of a macro's variables: Values[n - 1] is $n; a variable not set is 0.
struct MacroVariables {
  std::vector<double> Values;

  double Get(std::size_t n) const { return n >= 1 && n <= Values.size() ? Values[n - 1] : 0.0; }
  /// Sets $n (n from 1 to kMaxVariable); false for another n.
  bool Set(std::size_t n, double value);

  static constexpr std::size_t kMaxVariable = 9999;
};

/// Evaluates Text ("$1x0.5+0.1"; "x" or "X" multiplies); false for anything that is not
/// such an expression, a division by zero, or a result that is not finite.
bool EvaluateExpression(std::string_view text, const MacroVariables& variables, double& value);

}  // namespace kovran
