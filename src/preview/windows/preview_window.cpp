/*
 * Shows a board's picture as character cells in a desktop window and turns keys, wheel and drags
 * into new views. Input and size changes take the same path: a copy of the converter's view is
 * altered and handed to ShowView, which has the converter paint it and fetches the cells that Draw
 * puts on the canvas. The window owns the converter; the pane holds only a reference.
 */
#include "preview/windows/preview_window.h"

#include <algorithm>
#include <string>

#include "platform/os/dos_files.h"
#include "platform/tui/application.h"
#include "platform/tui/palette.h"
#include "preview/preview_converter.h"
#include "preview/preview_picture.h"

namespace kovran {

namespace {

using tui::Point;
using tui::Rect;

constexpr std::string_view kKeysText = " +/- Zoom  Pfeile  Pos1 Einpassen ";
constexpr int kPanParts = 4;   // a cursor key moves the board by this part of the pane
constexpr int kWheelRows = 2;  // a notch of the wheel moves it by these rows
constexpr tui::Attr kBlack = 0x00;
constexpr tui::Attr kTrackColor = 0x0A;  // light green on black
constexpr tui::Attr kPadColor = 0x0E;    // yellow on black
constexpr tui::Attr kTrackGrey = 0x07;
constexpr tui::Attr kPadWhite = 0x0F;

std::string TitleOf(const std::string& fileName) {
  const SplitName parts = FSplit(fileName);
  return parts.Name + parts.Ext;
}

}  // namespace

TPicturePane::TPicturePane(const Rect& bounds, TPreviewConverter& converter)
    : View(bounds), converter_(converter) {
  SetGrow(tui::gfGrowHiX | tui::gfGrowHiY);
  AddOptions(tui::ofSelectable | tui::ofFirstClick);
  SetEventMask(static_cast<std::uint16_t>(EventMask() | tui::evMouseWheel));
  cellsSize_ = Size();
  // Without a first picture cells_ stays empty, and Draw leaves the pane black.
  if (converter_.Picture() != nullptr) cells_ = converter_.Picture()->Cells(cellsSize_.x, cellsSize_.y);
}

tui::Attr TPicturePane::InkColor(CellInk ink) const {
  const tui::Application* app = App();
  // With no application to ask, colour is assumed; in any mode other than smCO80 tracks and pads
  // differ only in their shade of grey.
  const bool colour = app == nullptr || app->ScreenMode() == tui::smCO80;
  switch (ink) {
    case CellInk::Track:
      return colour ? kTrackColor : kTrackGrey;
    case CellInk::Pad:
      return colour ? kPadColor : kPadWhite;
    case CellInk::None:
      break;
  }
  return kBlack;
}

void TPicturePane::Draw(tui::Canvas& canvas) {
  const Rect inside = Extent();
  canvas.Fill(inside, U' ', kBlack);
  if (cells_.empty()) return;
  for (int y = 0; y < cellsSize_.y; ++y) {
    for (int x = 0; x < cellsSize_.x; ++x) {
      const PictureCell& cell = cells_[static_cast<std::size_t>(y * cellsSize_.x + x)];
      const Point at{x + dragShift_.x, y + dragShift_.y};
      // A picture shifted by a drag, or kept from a larger pane, can reach past the edge, so each
      // target cell is tested against the present extent.
      if (cell.Ink != CellInk::None && inside.Contains(at))
        canvas.Put(at.x, at.y, cell.Ch, InkColor(cell.Ink));
    }
  }
}

void TPicturePane::ShowView(const PreviewView& view) {
  // A failing pass has been reported (its file, or memory): the last picture stays.
  if (converter_.Show(view)) {
    // Size and cells change together because Draw indexes with y * cellsSize_.x + x; after a
    // failed pass both stay old, even if the pane has a new size.
    cellsSize_ = Size();
    cells_ = converter_.Picture()->Cells(cellsSize_.x, cellsSize_.y);
  }
  dragShift_ = {};
  Invalidate();
}

void TPicturePane::ChangeBounds(const Rect& bounds) {
  const Point before = Size();
  View::ChangeBounds(bounds);
  if (Size() == before || converter_.Picture() == nullptr) return;
  PreviewView view = converter_.View();
  view.Resize(Size().x * kDotsPerCellX, Size().y * kDotsPerCellY);
  ShowView(view);
}

void TPicturePane::Drag(tui::Event& event) {
  const Point start = event.where;
  tui::Event move = event;
  while (NextMouseEvent(move)) {
    dragShift_ = move.where - start;
    Invalidate();
  }
  // The total shift is measured from the press, not summed over steps: ending 3 cells right and 1
  // down pans by 3 * kDotsPerCellX and 1 * kDotsPerCellY dots.
  const Point shift = move.where - start;
  if (shift == Point{}) {
    dragShift_ = {};
    return;
  }
  PreviewView view = converter_.View();
  view.Pan(shift.x * kDotsPerCellX, shift.y * kDotsPerCellY);
  ShowView(view);
}

void TPicturePane::HandleEvent(tui::Event& event) {
  View::HandleEvent(event);
  if (converter_.Picture() == nullptr) return;
  PreviewView view = converter_.View();
  // Whole cells: the dots of the last picture come back in their cells.
  const double stepX = std::max(1, Size().x / kPanParts) * kDotsPerCellX;
  const double stepY = std::max(1, Size().y / kPanParts) * kDotsPerCellY;
  switch (event.what) {
    case tui::evMouseDown:
      if (!MouseInView(event.where)) return;
      Drag(event);
      ClearEvent(event);
      return;
    case tui::evMouseWheel:
      // Turned upwards, the board comes down into sight from above, as in a scroller.
      view.Pan(0, -event.wheel * kWheelRows * kDotsPerCellY);
      break;
    case tui::evKeyDown:
      if (event.ch == U'+') {
        view.Zoom(PreviewView::kZoomStep);
      } else if (event.ch == U'-') {
        view.Zoom(1.0 / PreviewView::kZoomStep);
      } else if (event.key == tui::kbLeft) {
        view.Pan(stepX, 0);
      } else if (event.key == tui::kbRight) {
        view.Pan(-stepX, 0);
      } else if (event.key == tui::kbUp) {
        view.Pan(0, stepY);
      } else if (event.key == tui::kbDown) {
        view.Pan(0, -stepY);
      } else if (event.key == tui::kbHome) {
        view.Fit();
      } else {
        return;
      }
      break;
    default:
      return;
  }
  // The key or wheel event counts as handled even if the view stayed the same, as with "+" at the
  // zoom limit; the comparison then spares a drawing pass.
  ClearEvent(event);
  if (!(view == converter_.View())) ShowView(view);
}

TPreviewWindow::TPreviewWindow(const Rect& bounds, std::unique_ptr<TPreviewConverter> converter)
    : Window(bounds, TitleOf(converter->FileName())), converter_(std::move(converter)) {
  SetGrow(tui::gfGrowHiX | tui::gfGrowHiY);
  Insert(std::make_unique<TPicturePane>(Extent().Grown(-1, -1), *converter_))->Focus();
}

TPreviewWindow::~TPreviewWindow() {
  // The pane refers to the converter: it goes first.
  for (tui::View* child : Children()) Destroy(*child);
}

Point TPreviewWindow::PictureSize(const Rect& bounds) {
  // The frame takes one cell on each side, matching Grown(-1, -1) in the constructor: a window of
  // 80 × 25 cells holds a picture of 78 × 23 cells. Tiny bounds still give one cell.
  return {std::max(bounds.Width() - 2, 1) * kDotsPerCellX, std::max(bounds.Height() - 2, 1) * kDotsPerCellY};
}

void TPreviewWindow::DrawFrame(tui::Canvas& canvas) {
  Window::DrawFrame(canvas);
  const int width = Size().x;
  const int room = width - 4;
  // The text has 34 characters, so it appears from a width of 38 on; at 80 it starts in column 23.
  if (room >= static_cast<int>(kKeysText.size()))
    canvas.Text((width - static_cast<int>(kKeysText.size())) / 2, Size().y - 1, kKeysText,
                Color(Selected() ? tui::Role::FrameActive : tui::Role::FramePassive));
}

}  // namespace kovran
