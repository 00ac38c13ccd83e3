// Code page 437 ↔ UTF-8 for the byte-exact records and the TOOL files.
#pragma once

#include <string>
#include <string_view>

namespace kovran {

/// Each byte as its code page 437 character in UTF-8 (bytes below 128 stay ASCII).
std::string Cp437ToUtf8(std::string_view bytes);

/// True for a character that code page 437 holds and gives back as itself: ASCII and
/// the 128 characters of its upper half (look-alikes such as the Greek beta are not).
bool IsCp437Character(char32_t c);

/// Each UTF-8 character as its code page 437 byte; characters the code page lacks,
/// and malformed UTF-8, become "?".
std::string Utf8ToCp437(std::string_view text);

}  // namespace kovran
