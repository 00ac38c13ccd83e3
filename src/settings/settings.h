// The settings record of every user option, its 241-byte file layout, and the shell
// globals that start-up, batch mode and the convert command share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/cp437_string.h"
#include "core/short_string.h"

namespace kovran {

struct TSettings {
  std::uint16_t OutputKind = 0;      // 0 PostScript, 1 DXF, 2 BLD
  std::uint16_t ApertureUnit = 0;    // 0 mm, 1 mil
  std::uint16_t ConvertFlags = 0;    // bit 0: Flash'n Fly allowed
  double GerberResolution = 0.0254;  // mm per Gerber unit
  Cp437String<79> ApertureFileName{"KOVRAN.COD"};
  double PsScale = 1.0;
  double PsMargin = 7.5;                // mm
  std::uint16_t PsTarget = 0;           // 0 file, 1 LPT1, 2 LPT2
  std::uint16_t PsAlign = 0;            // 0 left-aligned, 1 centred
  std::uint16_t PsOptions = 0;          // bit 0 inverse, bit 1 mirrored
  double PsInnerDiameter = 0.0;         // mm
  double BldOffsetX = 2.54;             // mm
  double BldOffsetY = 2.54;             // mm
  double BldEditorResolution = 0.0254;  // mm
  std::int32_t BldTraceLayer = 1;
  std::int32_t BldPadLayer = 3;
  double DxfOffsetX = 2.54;  // mm
  double DxfOffsetY = 2.54;  // mm
  Cp437String<15> DxfTraceLayer{"Unten"};
  std::int32_t DxfTraceColor = 1;
  Cp437String<15> DxfPadLayer{"Augen"};
  std::int32_t DxfPadColor = 2;
  std::uint16_t ToolFormat = 0;  // 0 none, 1 before 2.5, 2 version 2.5 and later
  std::uint16_t OvalMark = 0;    // 0 "V", 1 "O"
  Cp437String<4> GerberExt{".GRB"};
  Cp437String<4> ToolExt{".TOO"};
  ShortString<4> Reserved{".PLT"};  // kept and written back unchanged
  double PlotScaleX = 0.0;          // percent
  double PlotScaleY = 0.0;          // percent
  double PlotSkewX = 0.0;           // mm
  double PlotSkewY = 0.0;           // mm
  std::int32_t FilmWidth = 305;     // mm

  static constexpr std::size_t kRecordSize = 241;
  using Record = std::array<std::uint8_t, kRecordSize>;

  Record Encode() const;
  static TSettings Decode(const Record& bytes);
};

/// The one settings record of the run.
extern TSettings Settings;

/// Bit 0 of ConvertFlags.
bool FlashNFlyAllowed();

// Shell globals (not stored in the configuration file).
extern std::string ConfigFileName;  // "KOVRAN.CFG"; /C replaces it
extern bool SettingsChanged;        // true: write the settings at exit
extern std::string GerberMask;      // "*.GRB"
extern bool BatchMode;
extern std::string BatchFileMask;
/// The file arguments of a batch run (names or masks), in the order given.
extern std::vector<std::string> BatchFileArguments;
extern std::string ToolFileName;
extern std::string ExitMessage;

/// Puts every setting and shell global back to its initial value (for tests).
void ResetSettingsAndGlobals();

}  // namespace kovran
