/*
 * Times the preview of one board within the calling process. RunPreview sets the global settings
 * before it builds the converter, converts once, then changes the view step by step and times each
 * redraw. A picture that cannot be made ends the run with 2 and no figures.
 */
#include "preview_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/os/dos_files.h"
#include "preview/preview_converter.h"
#include "preview/preview_picture.h"
#include "settings/settings.h"

namespace kovran::bench {

namespace {

// The picture of a window over an 80 × 25 screen's desktop: 78 × 21 cells of 2 × 4 dots.
constexpr int kDotsX = 78 * 2;
constexpr int kDotsY = 21 * 4;

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int RunPreview(const char* gerber, const char* dir) {
  ResetSettingsAndGlobals();
  Settings.ToolFormat = 1;  // /O2: the TOOL file beside the board
  BatchMode = true;         // nothing asked, as the benchmark's conversions
  SetProgramDir(dir);

  // Started before the constructor, so the first figure includes building the converter.
  auto start = std::chrono::steady_clock::now();
  TPreviewConverter preview(" Ansicht ", gerber, kDotsX, kDotsY);
  preview.Convert();
  const double first = Since(start);
  if (preview.Aborted() || preview.Picture() == nullptr) return 2;

  PreviewView view = preview.View();
  std::vector<double> views;
  for (int step = 0; step < kPreviewViews; ++step) {
    if (step < 2)
      view.Zoom(PreviewView::kZoomStep);
    else if (step == 2)
      view.Pan(kDotsX / 4.0, 0);
    else
      view.Fit();
    start = std::chrono::steady_clock::now();
    if (!preview.Show(view)) return 2;
    views.push_back(Since(start));
  }
  std::sort(views.begin(), views.end());
  // Of four sorted views this takes the third. The parent looks for a line of exactly two numbers
  // in the log, so the format must stay.
  std::printf("%.3f %.3f\n", first, views[views.size() / 2]);
  return 0;
}

}  // namespace kovran::bench
