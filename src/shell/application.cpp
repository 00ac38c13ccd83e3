#include "shell/application.h"

namespace kovran {

// The application object with its menus, dispatch and the convert command is not
// built yet: until then a run ends as soon as it has started.
void RunApplication() {}

}  // namespace kovran
