// Whole conversions of malformed Gerber files: each ends with the system's own error or
// with what the readable part says, never with a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace kovran::test {
namespace {

struct BadInputCase {
  std::string name;
  std::string bytes;                  // the Gerber file
  std::vector<std::string> expected;  // the primitives
  std::string message;                // the one message shown, or "" for none
};

class BadInput : public EngineTest {};

TEST_F(BadInput, MalformedFilesEndInTheirOwnErrorOrDrawTheirReadablePart) {
  const std::string digits45(45, '1');
  const std::string longDigits(300, '7');
  const BadInputCase cases[] = {
      {"unknown letter", "X0Y0D02*N10X5*X9Y9D01*", {}, "Unbekannter Befehl in Gerber-Datei :N10X5"},
      {"comment without parameter block",
       "G04 a comment*",
       {},
       "Unbekannter Befehl in Gerber-Datei :G04acomment"},
      {"number of 45 digits", "X" + digits45 + "Y0D03*", {"FlashRound(1.11111e+39, 0, 0.1)"}, ""},
      {"twenty-digit coordinate",
       "X99999999999999999999Y-99999999999999999999D03*",
       {"FlashRound(1e+20, -1e+20, 0.1)"},
       ""},
      {"incremental sums of huge numbers",
       "G91*X" + digits45 + "Y0D02*X" + digits45 + "Y0D01*",
       {"DrawLine(1.11111e+39, 0, 2.22222e+39, 0, 0.1)"},
       ""},
      // A statement keeps 255 significant characters: the Z word swallows the rest.
      {"statement over 255 characters", "X1Y1D03Z" + longDigits + "X5*", {"FlashRound(1, 1, 0.1)"}, ""},
      {"unknown statement over 255 characters",
       "D" + longDigits + "N*",
       {},
       "Unbekannter Befehl in Gerber-Datei :D" + longDigits.substr(0, 254)},
      {"D-code above 32767", "D40000*X1Y1D03*", {}, "Unbekannter Befehl in Gerber-Datei :D40000"},
      {"binary bytes around a statement",
       std::string("\x01\x02\xff\xfe\x80X1\x00Y1D03*", 14),
       {"FlashRound(1, 1, 0.1)"},
       ""},
      {"binary bytes only", std::string("\x80\x81\x00\xff\xc4\xe4\x7f", 7), {}, ""},
      {"unterminated last statement", "X0Y0D02*X10Y0D01", {"DrawLine(0, 0, 10, 0, 0.1)"}, ""},
      // A first block other than a format statement: the word-address reader skips it.
      {"parameter block never closed", "X0Y0D02*%IPPOS*X10Y0D01*", {}, ""},
      {"closed parameter block", "%IPPOS*%X0Y0D02*X10Y0D01*", {"DrawLine(0, 0, 10, 0, 0.1)"}, ""},
      {"data end at Ctrl-Z", "X1Y1D03*\x1AX2Y2D03*", {"FlashRound(1, 1, 0.1)"}, ""},
      {"statement separators",
       "X1Y1D03$X2Y2D03#X3Y3D03^X4Y4D03\nX5Y5D03\r",
       {"FlashRound(1, 1, 0.1)", "FlashRound(2, 2, 0.1)", "FlashRound(3, 3, 0.1)", "FlashRound(4, 4, 0.1)",
        "FlashRound(5, 5, 0.1)"},
       ""},
      {"empty file", "", {}, ""},
      // The given centre lies far off the bisector: the two centres on it, still finite.
      {"arc with a huge centre offset",
       "G75*X0Y0D02*G03X10Y0I" + digits45 + "J" + digits45 + "D01*",
       {"DrawArc(5, 1.57135e+39, 1.57135e+39, 4.71239, 10.9956, 0.1)",
        "DrawArc(5, -1.57135e+39, 1.57135e+39, 1.5708, 7.85398, 0.1)"},
       ""},
  };
  for (const BadInputCase& c : cases) {
    ui_.Messages.clear();
    RecordingConverter converter(WriteGerber(c.bytes));
    converter.Convert();
    EXPECT_EQ(Joined(Primitives(converter)), Joined(c.expected)) << c.name;
    const std::string message = ui_.Messages.empty() ? "" : ui_.Messages[0].Text;
    EXPECT_EQ(message, c.message) << c.name;
    EXPECT_LE(ui_.Messages.size(), 1u) << c.name;
    EXPECT_EQ(converter.Aborted(), !c.message.empty()) << c.name;
  }
}

}  // namespace
}  // namespace kovran::test
