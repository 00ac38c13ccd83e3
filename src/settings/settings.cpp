/*
 * Holds the run's settings record and shell globals, and converts the record to and from its file
 * bytes. Encode writes the fields one after another and Decode reads them back in the same order,
 * with no offsets in the code. A field added, moved or widened in one therefore shifts everything
 * after it and must change in both. ResetSettingsAndGlobals repeats the initial values given here,
 * so the two places have to agree.
 */
#include "settings/settings.h"

#include "core/record_codec.h"
#include "settings/extra_output.h"

namespace kovran {

TSettings Settings;

std::string ConfigFileName = "KOVRAN.CFG";
bool SettingsChanged = true;
std::string GerberMask = "*.GRB";
// ScanConfigSwitch sets this for any parameter at all, so BatchFail ends the run while switches
// are parsed; ParseSwitches then keeps it true only if there were file arguments.
bool BatchMode = false;
std::string BatchFileMask;
std::vector<std::string> BatchFileArguments;
std::string ToolFileName;
std::string ExitMessage;

// Field order is the file layout; offsets in the comments are bytes from the start.
TSettings::Record TSettings::Encode() const {
  Record bytes{};
  RecordWriter out(bytes);
  out.Word(OutputKind);           // 0
  out.Word(ApertureUnit);         // 2
  out.Word(ConvertFlags);         // 4
  // A double is stored in six bytes, here 6 to 11, so its lowest bits may not survive Encode and
  // Decode.
  out.Real(GerberResolution);     // 6
  out.Text(ApertureFileName);     // 12
  out.Real(PsScale);              // 92
  out.Real(PsMargin);             // 98
  out.Word(PsTarget);             // 104
  out.Word(PsAlign);              // 106
  out.Word(PsOptions);            // 108
  out.Real(PsInnerDiameter);      // 110
  out.Real(BldOffsetX);           // 116
  out.Real(BldOffsetY);           // 122
  out.Real(BldEditorResolution);  // 128
  out.LongInt(BldTraceLayer);     // 134
  out.LongInt(BldPadLayer);       // 138
  out.Real(DxfOffsetX);           // 142
  out.Real(DxfOffsetY);           // 148
  out.Text(DxfTraceLayer);        // 154
  out.LongInt(DxfTraceColor);     // 170
  out.Text(DxfPadLayer);          // 174
  out.LongInt(DxfPadColor);       // 190
  out.Word(ToolFormat);           // 194
  out.Word(OvalMark);             // 196
  out.Text(GerberExt);            // 198
  out.Text(ToolExt);              // 203
  out.String(Reserved);           // 208
  out.Real(PlotScaleX);           // 213
  out.Real(PlotScaleY);           // 219
  out.Real(PlotSkewX);            // 225
  out.Real(PlotSkewY);            // 231
  out.LongInt(FilmWidth);         // 237..240
  return bytes;
}

TSettings TSettings::Decode(const Record& bytes) {
  RecordReader in(bytes);
  TSettings s;
  s.OutputKind = in.Word();
  s.ApertureUnit = in.Word();
  s.ConvertFlags = in.Word();
  s.GerberResolution = in.Real();
  // The capacity fixes the width in the file: 79 characters occupy 80 bytes, 12 to 91.
  s.ApertureFileName = in.Text<79>();
  s.PsScale = in.Real();
  s.PsMargin = in.Real();
  s.PsTarget = in.Word();
  s.PsAlign = in.Word();
  s.PsOptions = in.Word();
  s.PsInnerDiameter = in.Real();
  s.BldOffsetX = in.Real();
  s.BldOffsetY = in.Real();
  s.BldEditorResolution = in.Real();
  s.BldTraceLayer = in.LongInt();
  s.BldPadLayer = in.LongInt();
  s.DxfOffsetX = in.Real();
  s.DxfOffsetY = in.Real();
  s.DxfTraceLayer = in.Text<15>();
  s.DxfTraceColor = in.LongInt();
  s.DxfPadLayer = in.Text<15>();
  s.DxfPadColor = in.LongInt();
  s.ToolFormat = in.Word();
  s.OvalMark = in.Word();
  s.GerberExt = in.Text<4>();
  s.ToolExt = in.Text<4>();
  s.Reserved = in.String<4>();
  s.PlotScaleX = in.Real();
  s.PlotScaleY = in.Real();
  s.PlotSkewX = in.Real();
  s.PlotSkewY = in.Real();
  s.FilmWidth = in.LongInt();
  return s;
}

bool FlashNFlyAllowed() { return (Settings.ConvertFlags & 1u) != 0; }

void ResetSettingsAndGlobals() {
  Settings = TSettings{};
  ConfigFileName = "KOVRAN.CFG";
  SettingsChanged = true;
  GerberMask = "*.GRB";
  BatchMode = false;
  BatchFileMask.clear();
  BatchFileArguments.clear();
  ToolFileName.clear();
  ExitMessage.clear();
  // This global lies outside TSettings, so assigning a fresh record does not reset it.
  RunOutput = ExtraOutput::None;
}

}  // namespace kovran
