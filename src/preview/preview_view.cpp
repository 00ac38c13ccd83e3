/*
 * Keeps the middle point and the scale of a board's picture and converts between board millimetres
 * and dots. Fit sets both from the board, Pan moves the middle, and Zoom changes the scale within
 * limits taken from FittingScale. DotOf and BoardOf apply the result as inverse mappings.
 */
#include "preview/preview_view.h"

#include <algorithm>

namespace kovran {

namespace {

/// Boards narrower than this count as this wide when a scale is fitted to them.
constexpr double kSmallestBoardMm = 1.0;

}  // namespace

PreviewView::PreviewView(const BoardBox& board, int width, int height)
    : board_(board), width_(std::max(width, 1)), height_(std::max(height, 1)) {
  Fit();
}

double PreviewView::FittingScale() const {
  const double room = 1.0 - 2.0 * kFitMargin;
  const double boardWidth = std::max(board_.XMax - board_.XMin, kSmallestBoardMm);
  const double boardHeight = std::max(board_.YMax - board_.YMin, kSmallestBoardMm);
  // The tighter axis decides: a 100 × 50 mm board in 640 × 400 dots gives min(5.888, 7.36) = 5.888
  // dots per millimetre.
  return std::min(width_ * room / boardWidth, height_ * room / boardHeight);
}

void PreviewView::Fit() {
  // An extent pass that found nothing leaves its window inverted: show the origin.
  const bool empty = board_.XMax < board_.XMin || board_.YMax < board_.YMin;
  centerX_ = empty ? 0.0 : (board_.XMin + board_.XMax) / 2.0;
  centerY_ = empty ? 0.0 : (board_.YMin + board_.YMax) / 2.0;
  dotsPerMm_ = empty ? std::min(width_, height_) / kSmallestBoardMm : FittingScale();
}

void PreviewView::Zoom(double factor) {
  const double fitting = FittingScale();
  dotsPerMm_ = std::clamp(dotsPerMm_ * factor, fitting * kMostZoomOut, fitting * kMostZoomIn);
}

void PreviewView::Pan(double dx, double dy) {
  // The middle moves against the content; y has the opposite sign because board y grows upwards
  // while dots count downwards.
  centerX_ -= dx / dotsPerMm_;
  centerY_ += dy / dotsPerMm_;
}

void PreviewView::Resize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  // A factor of 1 keeps the scale unless the limits for the new size force it inside.
  Zoom(1.0);
}

DotPoint PreviewView::DotOf(double x, double y) const {
  return {width_ / 2.0 + (x - centerX_) * dotsPerMm_, height_ / 2.0 - (y - centerY_) * dotsPerMm_};
}

void PreviewView::BoardOf(const DotPoint& dot, double& x, double& y) const {
  x = centerX_ + (dot.X - width_ / 2.0) / dotsPerMm_;
  y = centerY_ - (dot.Y - height_ / 2.0) / dotsPerMm_;
}

}  // namespace kovran
