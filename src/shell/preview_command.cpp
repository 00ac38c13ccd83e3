/*
 * Converts the chosen file to the end before a preview window exists, then hands the finished
 * converter over to that window. Without an application or a chosen file, nothing is converted or
 * opened.
 */
#include "shell/preview_command.h"

#include <memory>
#include <string>

#include "platform/tui/application.h"
#include "platform/tui/desktop.h"
#include "preview/preview_converter.h"
#include "preview/windows/preview_window.h"
#include "shell/convert_command.h"
#include "ui/progress_window.h"

namespace kovran {

void PreviewCommand() {
  tui::Application* app = tui::Application::Instance();
  if (app == nullptr) return;
  const std::string name = ChooseGerberFile();
  if (name.empty()) return;
  const tui::Rect bounds = app->GetDesktop().Extent();
  // The converter needs its picture size before the window is built, so both must use the same
  // bounds.
  const tui::Point dots = TPreviewWindow::PictureSize(bounds);
  auto converter = std::make_unique<TPreviewConverter>(kPreviewTitle, name, dots.x, dots.y);
  converter->Convert();
  if (converter->Aborted()) {
    converter->Window().WaitForOk();
    return;
  }
  // The window keeps the conversion for the views to come; its progress is over.
  converter->Window().SetHidden(true);
  app->GetDesktop().Insert(std::make_unique<TPreviewWindow>(bounds, std::move(converter)));
}

}  // namespace kovran
