// PreviewView: which part of a board a preview shows, and how board millimetres map to
// the dots of its picture.
#pragma once

namespace kovran {

/// A rectangle of the board in millimetres, y upwards.
struct BoardBox {
  double XMin = 0.0;
  double YMin = 0.0;
  double XMax = 0.0;
  double YMax = 0.0;

  friend bool operator==(const BoardBox&, const BoardBox&) = default;
};

/// A point of the picture in dots: x to the right, y downwards, (0, 0) the top left
/// corner of the top left dot.
struct DotPoint {
  double X = 0.0;
  double Y = 0.0;
};

/// The board point (CenterX, CenterY) lies in the middle of a picture of Width × Height
/// dots, with DotsPerMm dots to the millimetre on both axes (the dots are square).
/// The zoom stays between a sixteenth and 256 times the scale that fits the board, so a
/// picture neither shrinks the board to nothing nor takes coordinates the painter cannot
/// hold.
class PreviewView {
 public:
  static constexpr double kZoomStep = 2.0;
  static constexpr double kMostZoomIn = 256.0;  // times the fitting scale
  static constexpr double kMostZoomOut = 1.0 / 16.0;
  /// The share of the picture left free around a fitted board, on each side.
  static constexpr double kFitMargin = 0.04;

  /// A view of Board fitted into Width × Height dots.
  PreviewView(const BoardBox& board, int width, int height);

  /// Board centred and scaled so that it fills the picture with the margin; an empty or
  /// degenerate board gets a scale as if it were one millimetre across.
  void Fit();
  /// Scale times Factor about the middle of the picture, within the zoom limits.
  void Zoom(double factor);
  /// The picture's content moves by (Dx, Dy) dots: to the right and down for positive.
  void Pan(double dx, double dy);
  /// A picture of another size shows the same middle at the same scale; the fitting
  /// scale (and so the zoom limits) follows the new size.
  void Resize(int width, int height);

  DotPoint DotOf(double x, double y) const;
  /// The board point under a dot.
  void BoardOf(const DotPoint& dot, double& x, double& y) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  double CenterX() const { return centerX_; }
  double CenterY() const { return centerY_; }
  double DotsPerMm() const { return dotsPerMm_; }
  /// The scale Fit gives at the current size.
  double FittingScale() const;

  friend bool operator==(const PreviewView&, const PreviewView&) = default;

 private:
  BoardBox board_;
  int width_;
  int height_;
  double centerX_ = 0.0;
  double centerY_ = 0.0;
  double dotsPerMm_ = 1.0;
};

}  // namespace kovran
