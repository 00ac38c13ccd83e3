// The preview's part of kovran_bench: a board previewed as the window does it, without
// a terminal, in a child process of its own.
#pragma once

namespace kovran::bench {

/// The child's work (kovran_bench --preview GERBER DIR): the board's conversion with the
/// TOOL file beside it (/O2, nothing asked) and its first picture for an 80 × 25 screen,
/// then kPreviewViews more views (zoom, pan, fit), each one drawing pass. Prints the
/// seconds of the first picture and the median of the further views; 0 when every
/// picture was made.
int RunPreview(const char* gerber, const char* dir);

/// The views after the first one.
inline constexpr int kPreviewViews = 4;

}  // namespace kovran::bench
