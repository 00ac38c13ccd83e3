// The messages of the file objects; %S is the file name exactly as the caller gave it.
#pragma once

#include <string_view>

namespace kovran::file_messages {

// The read, write and seek errors carry two blanks before the "!".
inline constexpr std::string_view kNotFound = "Datei %S nicht gefunden !";
inline constexpr std::string_view kWriteProtected = "Datei %S schreibgeschützt !";
inline constexpr std::string_view kOverwrite = "Datei %S überschreiben ?";
inline constexpr std::string_view kCannotCreate = "Datei %S kann nicht angelegt werden !";
inline constexpr std::string_view kReadError = "Lesefehler in Datei %S  !";
inline constexpr std::string_view kWriteError = "Schreibfehler in Datei %S  !";
inline constexpr std::string_view kPrinterNotReady = "Drucker an Schnittstelle %S nicht bereit !";
inline constexpr std::string_view kSeekError = "Indexfehler in Datei %S  !";
// An output named like the input it is made from: writing it would destroy the input.
inline constexpr std::string_view kIsInput = "Datei %S ist die Eingabedatei !";

/// The error box for `text` with `name` put in.
void ShowFileError(std::string_view text, std::string_view name);

/// The overwrite question for `name`; true only when the user answers "Ja".
bool ConfirmOverwrite(std::string_view name);

}  // namespace kovran::file_messages
