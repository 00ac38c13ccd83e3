// Two renderings of the same artwork compared by the rule "edges within two pixels":
// every pixel dark in one picture and light in the other has a dark pixel of the
// other within N pixels (default 2), both ways round.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/picture.h"

namespace kovran::test {

struct PixelOffset {
  int X = 0;
  int Y = 0;
};

struct PictureCompareOptions {
  int Tolerance = 2;  // pixels (distance between pixel centres)
  /// A is an inverse page (light artwork on a dark background): its artwork is
  /// compared, see Bitmap::InverseArtwork.
  bool InverseA = false;
  /// B's canvas pixel (x, y) lies on A's canvas at (x + X, y + Y). Without it the
  /// centres of the two dark boxes are laid on each other (rounded to whole pixels),
  /// which suits pictures of different canvases, such as a page and a cropped image;
  /// the boxes must then agree in size within the tolerance, since the centring would
  /// share out a moved edge of the artwork between its two sides.
  std::optional<PixelOffset> Offset{};
  std::string NameA = "A";  // names in the report, e.g. "Ghostscript", "gerbv"
  std::string NameB = "B";
  /// Where a failing comparison writes its diff picture; empty: none.
  std::string DiffPng{};
};

struct PictureComparison {
  static constexpr std::size_t kFirstStrays = 8;  // stray pixels listed by place

  PictureCompareOptions Options;
  /// Why nothing could be compared (a picture without dark pixels, different
  /// resolutions); empty when the pictures were compared.
  std::string Problem;
  double Dpi = 0.0;
  PixelOffset Shift;  // B's own pixel (x, y) lies on A's canvas at (x + X, y + Y)
  PixelBox BoxA;      // the dark boxes on A's canvas
  PixelBox BoxB;
  long DarkA = 0;  // dark pixels
  long DarkB = 0;
  long StrayA = 0;                        // dark in A, and no dark pixel of B within the tolerance
  long StrayB = 0;                        // the same the other way round
  std::vector<PixelOffset> FirstStraysA;  // on A's canvas, row by row
  std::vector<PixelOffset> FirstStraysB;
  std::string DiffPngWritten;  // the diff picture of a failure, when one was written

  /// Aligned by the boxes, they differ in width or height by more than the tolerance.
  bool BoxesDiffer() const;
  bool Passed() const { return Problem.empty() && !BoxesDiffer() && StrayA == 0 && StrayB == 0; }
  /// What was compared, whether the boxes differ, how many pixels break the rule, where
  /// the first ones are (in
  /// pixels on A's canvas and in mm from the lower-left corner of A's dark box), and
  /// the diff picture.
  std::string Report() const;
};

/// Compares B with A; a failure writes the diff picture when Options.DiffPng names one:
/// black where both are dark, pink and light blue where only A or only B is dark within
/// the tolerance, red and blue where that breaks the rule.
PictureComparison ComparePictures(const Bitmap& a, const Bitmap& b, PictureCompareOptions options = {});

/// For EXPECT_TRUE: ComparePictures, its report on failure. Without a DiffPng the diff
/// picture goes to gtest's temporary directory (kept after the test), named for the
/// running test: kovran-diff-SUITE.TEST-NAMEA-NAMEB.png.
::testing::AssertionResult EdgesWithin(const Bitmap& a, const Bitmap& b, PictureCompareOptions options = {});

}  // namespace kovran::test
