#include "shell/application.h"

#include "settings/settings.h"
#include "shell/convert_command.h"

namespace kovran {

// The application object with its menus and dispatch is not built yet: a batch run
// converts its files, an interactive run ends as soon as it has started.
void RunApplication() {
  if (BatchMode) ConvertCommand(false);
}

}  // namespace kovran
