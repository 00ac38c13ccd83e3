/*
 * Holds the output chosen for one run, outside the settings record.
 */
#include "settings/extra_output.h"

namespace kovran {

ExtraOutput RunOutput = ExtraOutput::None;

}  // namespace kovran
