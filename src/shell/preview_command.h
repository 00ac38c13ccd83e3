// The preview command: a Gerber file chosen and read as a conversion reads it, then
// shown as a picture in a window on the desktop.
#pragma once

#include <string_view>

namespace kovran {

/// The title of the preview's progress window.
inline constexpr std::string_view kPreviewTitle = " Ansicht der Gerber-Daten ";

/// Command 3012 ("~A~nsicht..." of "~D~atei", F7): the user picks a Gerber file as for
/// a conversion (ChooseGerberFile); its TOOL file or table, the extent pass and the used
/// D-code list follow as a conversion has them. The first picture then fills a window
/// over the whole desktop, in front of the others. A conversion that ends as aborted
/// shows its progress window until OK, and no window opens.
void PreviewCommand();

}  // namespace kovran
