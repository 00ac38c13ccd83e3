// The convert command: a Gerber file chosen (or, in batch mode, every file of the
// command-line mask) converted by the writer of the output kind in the settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "settings/extra_output.h"

namespace kovran {

class TConverter;

/// The title of every conversion's progress window.
inline constexpr std::string_view kConvertTitle = " Konvertiere Gerber-Daten ";

/// Kind 1 builds the DXF writer, 2 the BLD writer, 0 and every other value the
/// PostScript writer; PanelMode reaches only the PostScript writer.
std::unique_ptr<TConverter> NewConverter(std::uint16_t kind, std::string_view title,
                                         std::string_view fileName, bool panelMode);

/// The writer of Output; None gives NewConverter's writer of Settings.OutputKind.
std::unique_ptr<TConverter> NewConverterFor(ExtraOutput output, std::string_view title,
                                            std::string_view fileName);

/// The Gerber file the user picks in the file dialog "Wähle Gerber-Datei" over
/// GerberMask (which then keeps the file's directory and extension); "" when cancelled
/// or not found (the chooser has said so).
std::string ChooseGerberFile();

/// Commands 3000 (PanelMode false) and 101 (true). In batch mode BatchConvert, which
/// ends the program. Otherwise the user picks a Gerber file in the file dialog over
/// GerberMask (which then keeps the file's directory and extension), the file is
/// converted and the progress window waits for OK.
void ConvertCommand(bool panelMode);

/// The convert command with the writer of Output (command 3012: extended Gerber): the
/// user picks a Gerber file as for command 3000, it is converted, the window waits for OK.
void ConvertToCommand(ExtraOutput output);

/// The files of a batch run: the normal files matching each of BatchFileArguments in
/// turn, in directory order, each file once (a second name or mask for the same path
/// adds nothing). BatchFileMask is left as the directory of the last argument.
std::vector<std::string> BatchFiles();

/// Converts every file of BatchFiles with the writer of RunOutput, in that order (all of them are listed at
/// the start, so outputs written meanwhile are not taken up), without asking, each output beside its input,
/// and ends the program (ProgramExit): with exit code 0 when every conversion ran to its end, with 4 and
/// "Konversion abgebrochen" when any was aborted (the files after it are still converted). An unreadable TOOL
/// file ends the run at once with exit code 3.
[[noreturn]] void BatchConvert();

}  // namespace kovran
