// The convert command: a Gerber file chosen (or, in batch mode, every file of the
// command-line mask) converted by the writer of the output kind in the settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace kovran {

class TConverter;

/// The title of every conversion's progress window.
inline constexpr std::string_view kConvertTitle = " Konvertiere Gerber-Daten ";

/// Kind 1 builds the DXF writer, 2 the BLD writer, 0 and every other value the
/// PostScript writer; PanelMode reaches only the PostScript writer.
std::unique_ptr<TConverter> NewConverter(std::uint16_t kind, std::string_view title,
                                         std::string_view fileName, bool panelMode);

/// Commands 3000 (PanelMode false) and 101 (true). In batch mode BatchConvert, which
/// ends the program. Otherwise the user picks a Gerber file in the file dialog over
/// GerberMask (which then keeps the file's directory and extension), the file is
/// converted and the progress window waits for OK.
void ConvertCommand(bool panelMode);

/// Converts every normal file matching BatchFileMask, in directory order (the files
/// are listed once at the start, so outputs written meanwhile are not taken up),
/// without asking, each output beside its input, and ends the program with exit
/// code 0 (ProgramExit). An unreadable TOOL file ends it earlier with exit code 3;
/// every other failure of a conversion is reported and the next file follows.
[[noreturn]] void BatchConvert();

}  // namespace kovran
