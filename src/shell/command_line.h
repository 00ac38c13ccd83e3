// The command line: processor check, the two switch passes and the exit report.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace kovran {

/// Parameter 1 onwards, as the user typed them.
using Parameters = std::span<const std::string>;

/// Every processor this program runs on is at least an 80286's equal, so this check
/// always passes.
void CheckProcessor();

/// Every parameter is examined, whole. One beginning with "--" is a long option, never
/// a file mask; long options and switch letters are read without regard to case.

/// The text that --help (the usage) or --version (name and version) asks for, for the
/// first of them given; nothing when neither is. The program prints it to standard
/// output and ends with exit code 0 before anything else is read.
std::optional<std::string> InformationText(Parameters params);

/// First pass, before the configuration file is read: BatchMode := any parameter
/// given; ConfigFileName := the name of the last /C switch.
void ScanConfigSwitch(Parameters params);

/// Second pass, after the configuration file is read (nothing to do without
/// parameters): applies the switches to Settings (all of them to the whole run, also
/// those between file arguments), appends each file argument to BatchFileArguments and
/// checks that it matches a normal file. Errors (an unknown switch or long option, a
/// file argument matching nothing) go to BatchFail with exit code 1. Afterwards
/// BatchMode means "a file argument was given".
void ParseSwitches(Parameters params);

/// In batch mode with an ExitMessage: a line end, "Fehler :" and the message, each
/// ending a line. Runs on every exit.
void WriteExitReport(std::FILE* out);

}  // namespace kovran
