// TOOL files: the two text dialects read into D-code table files, and the listing
// dialect written back from one.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "apertures/aperture.h"

namespace kovran {

/// What the callers of ConvertToolFile and WriteToolFile show when those return false
/// (%S: the TOOL file name; "\r" breaks the line). The reading text has two blanks
/// after "beim".
inline constexpr std::string_view kToolReadError = "Fehler beim  Lesen der\rDatei %S !";
inline constexpr std::string_view kToolWriteError = "Fehler beim Schreiben der\rDatei %S !";

/// Fills the D-code table file TableName from the TOOL file ToolName. False at once
/// when the TOOL file does not exist. With ToolFormat 2 the numbered dialect is tried
/// first, else the listing dialect; the other one follows when the first writes no
/// record. The result is that of the last reader run. Shows no message: the caller
/// reports with kToolReadError.
bool ConvertToolFile(std::string_view toolName, std::string_view tableName);

/// Listing dialect ("Ver, Hor, Type, Tool" lines, sizes in inch). Creates TableName
/// anew and appends one record per valid data line, in the order of the lines. True
/// when at least one record was written and no read or write failed.
bool ReadToolListing(std::string_view toolName, std::string_view tableName);

/// Numbered dialect ("tool number, size X, size Y, ..., shape number" lines, sizes in
/// 1/divisor inch, divisor 1000 until a unit line "... 1/<n> ..." replaces it). Same
/// file rules and result as ReadToolListing.
bool ReadToolNumbered(std::string_view toolName, std::string_view tableName);

/// Writes the TOOL file ToolName (listing dialect, code page 437, CR LF) from the
/// records of the D-code table file TableName, in file order. A device name (LPT1 ...)
/// prints. False when the TOOL file cannot be created or written or the table file
/// cannot be opened or read (the TOOL file then holds what was written before).
/// Shows no message: the caller reports with kToolWriteError.
bool WriteToolFile(std::string_view tableName, std::string_view toolName);

/// The current local date and time as "  7-MÄR-2024    09:05:00".
std::string DateTimeText();
/// The same text for the given time.
std::string DateTimeText(const std::tm& time);

/// The D-code of a tool position number: 1-10 → D10-D19, 11-12 → D70-D71, 13-22 →
/// D20-D29, 23-24 → D72-D73, 25 → D30, any other n → n + 9. Wide enough for every
/// 32-bit n.
long long ToolNumberToDCode(long long n);

/// The Shape of a listing-dialect type letter (upper case) under OvalMark.
ApertureShape ShapeOfToolLetter(char letter, unsigned ovalMark);
/// The listing-dialect letter written for a shape under OvalMark.
char ToolLetterOfShape(ApertureShape shape, unsigned ovalMark);

}  // namespace kovran
