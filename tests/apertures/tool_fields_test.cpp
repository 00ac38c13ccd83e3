// The number texts a TOOL field must be to count as valid.
#include "apertures/tool_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovran {
namespace {

// Pins down which texts the TOOL field parsers accept and what value they deliver. ParseToolReal
// and ParseToolInteger must match the whole field, so a blank or letter behind the number makes it
// invalid. ParseUnitDivisor instead looks for a "1/" inside a line and tolerates text around it.
// The tables pair each text with the expected verdict, and the value is compared only where the
// text is valid.
TEST(ToolFields, RealsAndIntegers) {
  struct Row {
    std::string Text;
    bool Real;  // valid as a real
    double Value;
  };
  // Too small and too large are treated differently: 1e-400 is valid and becomes 0, while 2e38 is
  // refused although a double could hold it.
  const std::vector<Row> reals = {
      {"0.05", true, 0.05},
      {"5", true, 5},
      {".5", true, 0.5},
      {"5.", true, 5},
      {"+1.5", true, 1.5},
      {"-2", true, -2},
      {"1E+2", true, 100},
      {"1e-2", true, 0.01},
      {"1e-400", true, 0},
      {"", false, 0},
      {".", false, 0},
      {"-", false, 0},
      {"1E", false, 0},
      {"E5", false, 0},
      {"1e+", false, 0},
      {"INF", false, 0},
      {"NAN", false, 0},
      {"0X10", false, 0},
      {"1,5", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1e38", true, 1e38},
      {"2e38", false, 0},
      {"1" + std::string(400, '0'), false, 0},
      {"0." + std::string(400, '0') + "1", true, 0},
  };
  for (const Row& row : reals) {
    // A start value no row expects, so a row wanting 0 passes only if the parser really stores 0.
    double value = -99;
    EXPECT_EQ(ParseToolReal(row.Text, value), row.Real) << "real \"" << row.Text << "\"";
    if (row.Real) {
      EXPECT_DOUBLE_EQ(value, row.Value) << "real \"" << row.Text << "\"";
    }
  }

  struct IntRow {
    std::string Text;
    bool Valid;
    long long Value;
  };
  // The result is a long long, but the accepted range is that of 32 bits. A leading zero does not
  // mean octal: 010 is 10.
  const std::vector<IntRow> integers = {
      {"10", true, 10},
      {"010", true, 10},
      {"+7", true, 7},
      {"-7", true, -7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483648LL},
      {"2147483648", false, 0},
      {"99999999999999999999999", false, 0},
      {"", false, 0},
      {"+", false, 0},
      {"1.0", false, 0},
      {"1e2", false, 0},
      {"$10", false, 0},
      {"10 ", false, 0},
  };
  for (const IntRow& row : integers) {
    long long value = -99;
    EXPECT_EQ(ParseToolInteger(row.Text, value), row.Valid) << "integer \"" << row.Text << "\"";
    if (row.Valid) {
      EXPECT_EQ(value, row.Value) << "integer \"" << row.Text << "\"";
    }
  }
}

TEST(ToolFields, UnitDivisors) {
  struct Row {
    std::string Line;
    long long Divisor;  // 0: not a valid unit line
  };
  // "11/25" counts because its second 1 begins a "1/". A divisor of 0 is refused, since sizes are
  // divided by it.
  const std::vector<Row> rows = {
      {"UNITS 1/100", 100}, {"UNITS 1/100 INCH", 100}, {"11/25", 25},
      {"1/1000X", 1000},    {"UNITS 1/0", 0},          {"UNITS 1/", 0},
      {"UNITS 1/X", 0},     {"UNITS 2/100", 0},        {"UNITS 1/99999999999", 0},
  };
  for (const Row& row : rows) {
    long long divisor = 0;
    EXPECT_EQ(ParseUnitDivisor(row.Line, divisor), row.Divisor != 0) << row.Line;
    if (row.Divisor != 0) {
      EXPECT_EQ(divisor, row.Divisor) << row.Line;
    }
  }
}

}  // namespace
}  // namespace kovran
