// The extended Gerber file read back through the program's own extended reader gives
// the primitives the writer was given, within the file's coordinate resolution: each
// flash and stroke as itself where the file holds it as a standard aperture, and as
// what the file draws of it otherwise (an octagon or ring as a composite flash at its
// place, a thermal as its four arcs, a stroke of a square aperture as a filled area).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "gbr_fixture.h"
#include "gerber/recording_converter.h"
#include "settings/settings.h"
#include "support/file_text.h"
#include "writers/shape_outlines.h"

namespace kovran::test {
namespace {

/// A primitive call: its name and numbers (millimetres, radians). Empty numbers: any.
struct Call {
  std::string Name;
  std::vector<double> Args;
};

/// The writer as it is, with every primitive it is given noted in millimetres.
class NotedGbr : public TGbrConverter {
 public:
  explicit NotedGbr(const std::string& path) : TGbrConverter(" Konvertiere Gerber-Daten ", path) {}

  void DrawLine(double x1, double y1, double x2, double y2, double width) override {
    const double d = std::hypot(x2 - x1, y2 - y1);
    if (!SquareAperture()) {
      Note("DrawLine", {x1, y1, x2, y2, width});
    } else if (d < 1e-10) {
      Note("FlashSquare", {x1, y1, width});
    } else {
      Noted.push_back({"FillRegion", {}});
    }
    TGbrConverter::DrawLine(x1, y1, x2, y2, width);
  }
  void DrawArc(double cx, double cy, double r, double a, double b, double width) override {
    if (SquareAperture()) {
      Noted.push_back({"FillRegion", {}});
    } else {
      Noted.push_back({"DrawArc", {mm(cx), mm(cy), mm(r), a, b, mm(width)}});
    }
    TGbrConverter::DrawArc(cx, cy, r, a, b, width);
  }
  void FlashSquare(double x, double y, double size) override {
    Note("FlashSquare", {x, y, size});
    TGbrConverter::FlashSquare(x, y, size);
  }
  void FlashRound(double x, double y, double size) override {
    Note("FlashRound", {x, y, size});
    TGbrConverter::FlashRound(x, y, size);
  }
  void FlashRectangle(double x, double y, double sx, double sy) override {
    Note("FlashRectangle", {x, y, sx, sy});
    TGbrConverter::FlashRectangle(x, y, sx, sy);
  }
  void FlashOval(double x, double y, double sx, double sy) override {
    Note("FlashOval", {x, y, sx, sy});
    TGbrConverter::FlashOval(x, y, sx, sy);
  }
  // A polygon aperture and a circle with a hole are composites to the reader.
  void FlashOctagon(double x, double y, double size) override {
    Note("FlashComposite", {x, y});
    TGbrConverter::FlashOctagon(x, y, size);
  }
  void FlashRing(double x, double y, double size) override {
    Note("FlashComposite", {x, y});
    TGbrConverter::FlashRing(x, y, size);
  }
  void FlashThermal(double x, double y, double size) override {
    constexpr double kRadians = std::numbers::pi / 180.0;
    for (const auto& arc : kThermalArcs) {
      Noted.push_back({"DrawArc",
                       {mm(x), mm(y), mm(kPadRingRadius * size), arc[0] * kRadians, arc[1] * kRadians,
                        mm(kPadRingLine * size)}});
    }
    TGbrConverter::FlashThermal(x, y, size);
  }

  std::vector<Call> Noted;

 private:
  double mm(double steps) const { return steps / Format().StepsPerMm; }
  void Note(const char* name, std::vector<double> args) {
    for (double& v : args) v = mm(v);
    Noted.push_back({name, std::move(args)});
  }
};

/// The reader's drawing calls ("DrawLine(1, 2, ...)", "FlashComposite(1 2, D10 ...)"):
/// name and numbers; a composite's place alone, a filled area's name alone.
std::vector<Call> ReadBack(const std::vector<std::string>& calls) {
  std::vector<Call> result;
  for (const std::string& line : calls) {
    const std::string name = line.substr(0, line.find('('));
    if (name == "SelectLayer" || name == "SetSquareAperture" || name == "SetPolarity") continue;
    Call call{name, {}};
    if (name != "FillRegion") {
      const char* p = line.c_str() + name.size() + 1;
      while (*p != '\0' && *p != ')') {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p) break;  // the composite's D-code: its place is enough
        call.Args.push_back(v);
        p = end;
        while (*p == ',' || *p == ' ') ++p;
      }
    }
    result.push_back(call);
  }
  return result;
}

std::string Text(const Call& call) {
  std::string text = call.Name + "(";
  for (const double v : call.Args) text += std::to_string(v) + " ";
  return text + ")";
}

/// Within the resolution: coordinates to a step and a half, angles to what a step
/// turns on the smallest arc.
bool Close(const Call& want, const Call& got, double step) {
  if (want.Name != got.Name || want.Args.size() != got.Args.size()) return false;
  const auto near = [&](double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; };
  if (want.Name == "DrawArc") {
    const auto angle = [](double a, double b) {
      const double d = std::remainder(a - b, 2.0 * std::numbers::pi);
      return std::abs(d);
    };
    const double turn = 3.0 * step / want.Args[2];
    return near(want.Args[0], got.Args[0], 1.5 * step) && near(want.Args[1], got.Args[1], 1.5 * step) &&
           near(want.Args[2], got.Args[2], 1.5 * step) && angle(want.Args[3], got.Args[3]) <= turn &&
           angle(want.Args[4], got.Args[4]) <= turn && near(want.Args[5], got.Args[5], step);
  }
  const auto allNear = [&](const std::vector<double>& a) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!near(a[i], got.Args[i], 1.5 * step)) return false;
    return true;
  };
  if (allNear(want.Args)) return true;
  // A stroke may come back from its other end.
  if (want.Name != "DrawLine") return false;
  const std::vector<double>& a = want.Args;
  return allNear({a[2], a[3], a[0], a[1], a[4]});
}

class GbrReadBack : public GbrTest {
 protected:
  /// "" when the written file of BOARD.GRB reads back to the primitives the writer was
  /// given, else the first difference.
  std::string WrittenAgainstReadBack() {
    NotedGbr writer(dir_.File("BOARD.GRB"));
    writer.Convert();
    if (writer.Aborted()) return "the Gerber file was not written";
    const double step = 1.0 / writer.Format().StepsPerMm;
    // Millimetres of the file as the output units of the reading.
    RecordingConverter::Options options;
    options.CoordScale = Settings.GerberResolution;
    RecordingConverter reader(dir_.File("BOARD.GBR"), options);
    if (!reader.ExtendedGerber()) return "the written file is not read as extended Gerber";
    reader.Convert();
    if (reader.Aborted()) return "the written file did not read back";
    const std::vector<Call> got = ReadBack(reader.Calls);
    if (writer.Noted.size() < 20) return "too few primitives: " + std::to_string(writer.Noted.size());
    for (std::size_t i = 0; i < writer.Noted.size() && i < got.size(); ++i) {
      if (!Close(writer.Noted[i], got[i], step))
        return "primitive " + std::to_string(i) + ": " + Text(writer.Noted[i]) + " read back as " +
               Text(got[i]);
    }
    if (got.size() != writer.Noted.size())
      return std::to_string(writer.Noted.size()) + " primitives written, " + std::to_string(got.size()) +
             " read back";
    return "";
  }
};

TEST_F(GbrReadBack, TheEveryShapeBoardReadsBackToItsPrimitives) {
  Settings.ConvertFlags = 1;  // Flash'n Fly
  WriteGerber(EveryShapeBoard());
  EXPECT_EQ(WrittenAgainstReadBack(), "");
}

TEST_F(GbrReadBack, TheShippedExampleReadsBackToItsPrimitives) {
  const std::string examples = std::string(KOVRAN_SOURCE_DIR) + "/examples/";
  const std::string config = ReadFile(examples + "EXAMPLE.CFG");
  ASSERT_EQ(config.size(), TSettings::kRecordSize);
  TSettings::Record record;
  std::copy(config.begin(), config.end(), reinterpret_cast<char*>(record.data()));
  Settings = TSettings::Decode(record);
  Settings.PsInnerDiameter = 0.0;  // the holes are flashes of their own, not the board's
  dir_.Write("BOARD.GRB", ReadFile(examples + "BOARD.GRB"));
  dir_.Write("BOARD.TOO", ReadFile(examples + "BOARD.TOO"));
  EXPECT_EQ(WrittenAgainstReadBack(), "");
}

}  // namespace
}  // namespace kovran::test
