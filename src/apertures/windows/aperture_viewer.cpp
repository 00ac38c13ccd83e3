/*
 * Shows the lines of an aperture file in a scrollable desktop window. The window reads the lines
 * in its constructor and keeps them; the scroller inside holds only a reference and draws the part
 * its offsets select. ShowApertureFile creates the window and hands it over to the desktop.
 */
#include "apertures/windows/aperture_viewer.h"

#include <memory>

#include "apertures/aperture_viewer_lines.h"
#include "platform/tui/application.h"
#include "platform/tui/desktop.h"
#include "platform/tui/scroll_bar.h"
#include "platform/tui/text.h"
#include "settings/settings.h"

namespace kovran {

using tui::Rect;

TLineScroller::TLineScroller(const Rect& bounds, tui::ScrollBar* hScrollBar, tui::ScrollBar* vScrollBar,
                             const std::vector<std::string>& lines)
    : Scroller(bounds, hScrollBar, vScrollBar), lines_(lines) {
  SetGrow(tui::gfGrowHiX | tui::gfGrowHiY);
}

void TLineScroller::Draw(tui::Canvas& canvas) {
  const tui::Attr color = Color(tui::Role::ScrollerNormal);
  const int width = Size().x;
  for (int y = 0; y < Size().y; ++y) {
    // Each row is blanked first, so rows past the last line and the space after short lines show
    // no old text.
    canvas.Fill(Rect(0, y, width, y + 1), U' ', color);
    // With an offset of 3, screen row 0 shows lines_[3]. A negative sum would turn into a huge
    // index and leave the row blank.
    const std::size_t line = static_cast<std::size_t>(Delta().y + y);
    if (line >= lines_.size()) continue;
    // Columns count characters: the header's "Größen" is one cell per letter.
    const std::u32string text = tui::Decode(lines_[line]);
    const std::size_t from = static_cast<std::size_t>(Delta().x);
    if (from < text.size()) canvas.Text(0, y, std::u32string_view(text).substr(from), color, width);
  }
}

TApertureViewer::TApertureViewer(const Rect& bounds, std::string fileName)
    : Window(bounds, fileName), fileName_(std::move(fileName)) {
  // Uses the member, as the parameter has been moved from by now.
  lines_ = ReadViewerLines(fileName_, Settings.ApertureUnit);
  const tui::Point size = Size();
  // The standard places of a window's bars: on its right and bottom frame.
  auto* hBar = Insert(std::make_unique<tui::ScrollBar>(Rect(2, size.y - 1, size.x - 2, size.y), true));
  auto* vBar = Insert(std::make_unique<tui::ScrollBar>(Rect(size.x - 1, 1, size.x, size.y - 1), true));
  // One cell less on each side keeps the scroller inside the frame, where the bars sit.
  auto* scroller = Insert(std::make_unique<TLineScroller>(Extent().Grown(-1, -1), hBar, vBar, lines_));
  scroller->SetLimit(kScrollWidth, static_cast<int>(lines_.size()));
}

void ShowApertureFile(std::string_view fileName) {
  tui::Application* app = tui::Application::Instance();
  if (app == nullptr) return;
  app->GetDesktop().Insert(std::make_unique<TApertureViewer>(Rect(5, 3, 70, 16), std::string(fileName)));
}

}  // namespace kovran
