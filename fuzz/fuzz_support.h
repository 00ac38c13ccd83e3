// What every fuzz target needs around its input: a stream that writes nowhere, a work
// directory of its own, and the input written as a file there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace kovran::fuzz {

/// A stream that drops everything: messages of the plain user interface go there.
std::ostream& Nowhere();

/// A temporary directory made on first use and removed, with everything in it, at exit.
const std::string& WorkDir();

/// Writes `size` bytes from `data` as the file `name`; aborts when that fails.
void WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size);

}  // namespace kovran::fuzz
