/*
 * Copies the current global settings and flags into one ConversionOptions value.
 */
#include "gerber/conversion_options.h"

namespace kovran {

ConversionOptions CurrentConversionOptions() {
  return {Settings, FlashNFlyAllowed(), BatchMode, ToolFileName};
}

}  // namespace kovran
