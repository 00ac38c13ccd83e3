// The commands of the "Blenden" menu that work on files: a TOOL file read into a D-code
// table, a D-code table written as a TOOL file, and a D-code table shown in a viewer.
#pragma once

#include <string>

namespace kovran {

/// The wildcards the commands' file dialogs open with; each keeps the directory and
/// extension of the last file chosen in it. ToolMask starts empty and becomes
/// "*" + ToolExt at the first "Lese TOOL-Datei".
extern std::string ToolMask;
extern std::string WriteToolMask;      // "*.COD"
extern std::string ShowAperturesMask;  // "*.COD"

/// "Lese TOOL-Datei": a TOOL file chosen, the table named (ApertureFileName in the
/// program's directory proposed, ".COD" completed), an existing table confirmed; then
/// the table is replaced by the conversion only when it succeeds, so a TOOL file that
/// yields no aperture leaves the old table whole ("Fehler beim  Lesen der\rDatei %S !"
/// with the TOOL file), and a table that cannot be replaced is reported by its name.
void ReadToolCommand();

/// "Schreibe TOOL-Datei": a table chosen, the TOOL file named (the table's name with
/// ToolExt proposed and completed), an existing one confirmed; the TOOL file is
/// replaced only when it was written whole (a device name prints), else "Fehler beim
/// Schreiben der\rDatei %S !".
void WriteToolCommand();

/// "Zeige Blenden-Datei": a table chosen and shown in a new viewer.
void ShowAperturesCommand();

}  // namespace kovran
