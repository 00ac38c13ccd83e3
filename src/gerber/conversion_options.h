// ConversionOptions: what one conversion takes from the settings and the shell, read
// once as the conversion starts and handed to the converter.
#pragma once

#include <string>

#include "settings/settings.h"

namespace kovran {

/// The engine and the writers read their options here, never the globals: a
/// conversion runs with the options it started with.
struct ConversionOptions {
  TSettings Settings;        // the settings record as the conversion starts
  bool FlashNFly = false;    // FlashNFlyAllowed(): a D03 keeps flashing at the following points
  bool Batch = false;        // BatchMode: nothing is asked, outputs are named after the input
  std::string ToolFileName;  // the /T name of a batch run, "" without one

  /// The page's pads get holes: PsInnerDiameter above 0.001 mm.
  bool PadHoles() const { return Settings.PsInnerDiameter > 0.001; }
};

/// The options of a conversion that starts now: the one place where the engine reads
/// Settings, BatchMode and ToolFileName.
ConversionOptions CurrentConversionOptions();

}  // namespace kovran
