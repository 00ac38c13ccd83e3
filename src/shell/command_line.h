// The command line: processor check, the two switch passes and the exit report.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>

namespace kovran {

/// Parameter 1 onwards, as the user typed them.
using Parameters = std::span<const std::string>;

/// Only the first kMaxParameters parameters are examined, each cut to
/// kMaxParameterLength characters; further parameters are ignored without a message.
inline constexpr std::size_t kMaxParameters = 9;
inline constexpr std::size_t kMaxParameterLength = 127;

/// Every processor this program runs on is at least an 80286's equal, so this check
/// always passes.
void CheckProcessor();

/// First pass, before the configuration file is read: BatchMode := any parameter
/// given; ConfigFileName := the name of the last /C switch among the examined ones.
void ScanConfigSwitch(Parameters params);

/// Second pass, after the configuration file is read (nothing to do without
/// parameters): applies the switches to Settings, takes the one Gerber file mask and
/// checks that it matches a normal file. Errors go to BatchFail with exit code 1.
/// Afterwards BatchMode means "a file argument was given".
void ParseSwitches(Parameters params);

/// In batch mode with an ExitMessage: a line end, "Fehler :" and the message, each
/// ending a line. Runs on every exit.
void WriteExitReport(std::FILE* out);

}  // namespace kovran
