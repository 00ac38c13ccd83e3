/*
 * Lays two pictures on one canvas and looks for dark pixels of either that have no dark pixel of
 * the other close by. ComparePictures checks that a comparison is possible, fixes the shift that
 * takes B onto A's canvas, counts the strays both ways through an Overlay and, on a failure, draws
 * the difference. Boxes, strays and the diff picture are all in A's canvas coordinates, so the
 * shift must be settled before any of them. EdgesWithin wraps the result for gtest, with Report as
 * the failure text.
 */
#include "support/picture_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace kovran::test {

namespace {

PixelBox Moved(const PixelBox& box, int dx, int dy) {
  return {box.X0 + dx, box.Y0 + dy, box.X1 + dx, box.Y1 + dy};
}

PixelBox Union(const PixelBox& a, const PixelBox& b) {
  return {std::min(a.X0, b.X0), std::min(a.Y0, b.Y0), std::max(a.X1, b.X1), std::max(a.Y1, b.Y1)};
}

/// Rounds half a sum of pixel edges to whole pixels, halves away from zero.
int HalfRounded(int twice) { return static_cast<int>(std::lround(twice / 2.0)); }

/// The two pictures laid on A's canvas, and the rule between them.
class Overlay {
 public:
  // Lists once the offsets that count as near, a disc and not a square: a tolerance of 2 gives 13
  // offsets, with (1, 1) in and (2, 1) out, as 4 + 1 exceeds 4. A tolerance of 0 leaves only the
  // pixel itself.
  Overlay(const Bitmap& a, const Bitmap& b, PixelOffset shift, int tolerance) : a_(a), b_(b), shift_(shift) {
    for (int dy = -tolerance; dy <= tolerance; ++dy)
      for (int dx = -tolerance; dx <= tolerance; ++dx)
        if (dx * dx + dy * dy <= tolerance * tolerance) disc_.push_back({dx, dy});
  }

  bool DarkA(int x, int y) const { return a_.DarkAt(x - a_.Left, y - a_.Top); }
  // Unlike DarkA, this takes off no Left or Top of B: the shift already runs from B's own pixels
  // to A's canvas.
  bool DarkB(int x, int y) const { return b_.DarkAt(x - shift_.X, y - shift_.Y); }

  /// Dark in one picture, and no dark pixel of the other within the tolerance.
  bool StrayA(int x, int y) const { return DarkA(x, y) && !Near(x, y, &Overlay::DarkB); }
  bool StrayB(int x, int y) const { return DarkB(x, y) && !Near(x, y, &Overlay::DarkA); }

 private:
  // The member pointer lets one search serve both directions. Offsets that reach outside a picture
  // are harmless, because DarkAt reads light there.
  bool Near(int x, int y, bool (Overlay::*dark)(int, int) const) const {
    return std::any_of(disc_.begin(), disc_.end(),
                       [&](const PixelOffset& d) { return (this->*dark)(x + d.X, y + d.Y); });
  }

  // Only references are held, so both pictures must outlive the overlay.
  const Bitmap& a_;
  const Bitmap& b_;
  PixelOffset shift_;
  std::vector<PixelOffset> disc_;  // the offsets within the tolerance, (0, 0) among them
};

/// Counts the stray pixels of one picture inside its box (on A's canvas).
void CountStrays(const Overlay& overlay, const PixelBox& box, bool ofA, long& count,
                 std::vector<PixelOffset>& first) {
  // The box holds every dark pixel of the picture being counted, so no stray can lie outside it.
  for (int y = box.Y0; y < box.Y1; ++y) {
    for (int x = box.X0; x < box.X1; ++x) {
      if (!(ofA ? overlay.StrayA(x, y) : overlay.StrayB(x, y))) continue;
      ++count;
      // The count goes on after the list is full; only the places are limited.
      if (first.size() < PictureComparison::kFirstStrays) first.push_back({x, y});
    }
  }
}

bool WriteDiff(const Overlay& overlay, const PictureComparison& result, const std::string& path) {
  // Leaves a white border around both boxes, 4 pixels wide at a tolerance of 2.
  const int margin = result.Options.Tolerance + 2;
  const PixelBox box = Union(result.BoxA, result.BoxB);
  const PixelBox frame{box.X0 - margin, box.Y0 - margin, box.X1 + margin, box.Y1 + margin};
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(frame.Width()) * static_cast<std::size_t>(frame.Height()));
  for (int y = frame.Y0; y < frame.Y1; ++y) {
    for (int x = frame.X0; x < frame.X1; ++x) {
      const bool a = overlay.DarkA(x, y), b = overlay.DarkB(x, y);
      std::uint32_t colour = 0xFFFFFF;
      if (a && b)
        colour = 0x000000;
      else if (a)
        colour = overlay.StrayA(x, y) ? 0xFF0000 : 0xFFA0A0;
      else if (b)
        colour = overlay.StrayB(x, y) ? 0x0000FF : 0xA0A0FF;
      pixels.push_back(colour);
    }
  }
  return WriteRgbPng(path, frame.Width(), frame.Height(), pixels);
}

std::string BoxText(const PixelBox& box) {
  return std::to_string(box.Width()) + " x " + std::to_string(box.Height()) + " px at (" +
         std::to_string(box.X0) + ", " + std::to_string(box.Y0) + ")";
}

// Places are pixel centres measured from the lower left of A's dark box, for strays of B as well.
// Rows count downwards, so the height is taken from Y1. At 254 dpi a pixel is 0.1 mm; with X0 = 10
// and Y1 = 50, pixel (12, 47) is at 0.250/0.250 mm.
std::string StrayList(const PictureComparison& result, const std::vector<PixelOffset>& strays) {
  const double mm = 25.4 / result.Dpi;
  std::string text;
  for (const PixelOffset& p : strays) {
    char place[96];
    std::snprintf(place, sizeof place, " (%d, %d) = %.3f/%.3f mm;", p.X, p.Y,
                  (p.X + 0.5 - result.BoxA.X0) * mm, (result.BoxA.Y1 - p.Y - 0.5) * mm);
    text += place;
  }
  return text;
}

}  // namespace

PictureComparison ComparePictures(const Bitmap& a, const Bitmap& b, PictureCompareOptions options) {
  PictureComparison result;
  result.Options = std::move(options);
  // The options have been moved from, so everything below reads them through this reference.
  const PictureCompareOptions& opt = result.Options;
  // Kept as a named local because first, and later the overlay, may refer to it until the end of
  // the function.
  const Bitmap inverse = opt.InverseA ? a.InverseArtwork() : Bitmap{};
  const Bitmap& first = opt.InverseA ? inverse : a;

  result.Dpi = first.Dpi;
  result.DarkA = first.DarkPixels();
  result.DarkB = b.DarkPixels();
  const PixelBox ownA = first.DarkBox(), ownB = b.DarkBox();
  // A resolution of zero or less is refused too, since StrayList divides by it.
  if (first.Dpi <= 0.0 || std::abs(first.Dpi - b.Dpi) > 1e-9) {
    result.Problem =
        "the resolutions differ: " + std::to_string(first.Dpi) + " and " + std::to_string(b.Dpi) + " dpi";
    return result;
  }
  // Without this check an empty picture would have no box to centre on.
  if (ownA.Empty() || ownB.Empty()) {
    result.Problem = (ownA.Empty() ? opt.NameA : opt.NameB) + " has no dark pixel: nothing to compare";
    return result;
  }
  result.BoxA = Moved(ownA, first.Left, first.Top);
  if (opt.Offset) {
    // The given offset joins the two canvases, so B's own place on its canvas is added to get a
    // shift for B's own pixels.
    result.Shift = {b.Left + opt.Offset->X, b.Top + opt.Offset->Y};
  } else {
    // The difference of the edge sums is twice the distance between the centres. With A from 100
    // to 140 and B from 10 to 48, (240 - 58) / 2 = 91 puts B at 101 to 139. An odd sum leaves half
    // a pixel, which is rounded.
    result.Shift = {HalfRounded(result.BoxA.X0 + result.BoxA.X1 - ownB.X0 - ownB.X1),
                    HalfRounded(result.BoxA.Y0 + result.BoxA.Y1 - ownB.Y0 - ownB.Y1)};
  }
  result.BoxB = Moved(ownB, result.Shift.X, result.Shift.Y);

  const Overlay overlay(first, b, result.Shift, opt.Tolerance);
  CountStrays(overlay, result.BoxA, true, result.StrayA, result.FirstStraysA);
  CountStrays(overlay, result.BoxB, false, result.StrayB, result.FirstStraysB);
  // Passed reads the boxes and both stray counts, so it is asked only after they are filled in. If
  // writing fails, DiffPngWritten stays empty and the report names no picture.
  if (!result.Passed() && !opt.DiffPng.empty() && WriteDiff(overlay, result, opt.DiffPng))
    result.DiffPngWritten = opt.DiffPng;
  return result;
}

// Centring can hide a size change from the stray counts: widths of 40 and 44 leave 2 pixels on
// each side, all within a tolerance of 2, and only this check fails them. With a given offset
// nothing is shared out, so the strays alone decide.
bool PictureComparison::BoxesDiffer() const {
  return Problem.empty() && !Options.Offset &&
         (std::abs(BoxA.Width() - BoxB.Width()) > Options.Tolerance ||
          std::abs(BoxA.Height() - BoxB.Height()) > Options.Tolerance);
}

std::string PictureComparison::Report() const {
  const std::string& a = Options.NameA;
  const std::string& b = Options.NameB;
  std::string text = "Edges of " + a + " and " + b + " within " + std::to_string(Options.Tolerance) + " px";
  // A problem ends the report here, as the boxes, shift and counts were never worked out.
  if (!Problem.empty()) return text + ": " + Problem;
  text += " at " + std::to_string(static_cast<int>(std::lround(Dpi))) + " dpi: " + std::to_string(StrayA) +
          " pixels of " + a + " and " + std::to_string(StrayB) + " of " + b + " break the rule.\n";
  text += a + (Options.InverseA ? " (inverse page, its artwork)" : "") + ": " + std::to_string(DarkA) +
          " dark pixels, box " + BoxText(BoxA) + "; " + b + ": " + std::to_string(DarkB) +
          " dark pixels, box " + BoxText(BoxB) + " on " + a + "'s canvas (moved by " +
          std::to_string(Shift.X) + ", " + std::to_string(Shift.Y) + ").\n";
  if (BoxesDiffer())
    text += "The dark boxes differ in size by more than " + std::to_string(Options.Tolerance) + " px.\n";
  if (StrayA > 0)
    text += "Dark in " + a + ", no dark pixel of " + b + " near (x, y px on " + a +
            "'s canvas = mm from the " + "lower left of its dark box):" + StrayList(*this, FirstStraysA) +
            "\n";
  if (StrayB > 0)
    text += "Dark in " + b + ", no dark pixel of " + a + " near:" + StrayList(*this, FirstStraysB) + "\n";
  if (!DiffPngWritten.empty())
    text += "Diff picture: " + DiffPngWritten + " (black both; pink/red only " + a +
            ", light blue/blue only " + b + "; the strong colours break the rule)\n";
  return text;
}

::testing::AssertionResult EdgesWithin(const Bitmap& a, const Bitmap& b, PictureCompareOptions options) {
  if (options.DiffPng.empty()) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "kovran-diff-";
    // gtest gives null when no test is running; the name then goes without the test part.
    if (test != nullptr) name += std::string(test->test_suite_name()) + "." + test->name() + "-";
    name += options.NameA + "-" + options.NameB + ".png";
    // Parameterized tests have slashes in their names, which would read as directories. The
    // replacement comes before the join, so the separators of the temporary directory stay.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '/' || c == ' '; }, '_');
    options.DiffPng = (std::filesystem::path(::testing::TempDir()) / name).string();
  }
  const PictureComparison result = ComparePictures(a, b, std::move(options));
  if (result.Passed()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.Report();
}

}  // namespace kovran::test
