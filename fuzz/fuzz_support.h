// What every fuzz target needs around its input: a stream that writes nowhere, a work
// directory of its own, the input written as a file there, and the bytes a stored
// record keeps when decoded and encoded again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace kovran::fuzz {

/// A stream that drops everything: messages of the plain user interface go there.
std::ostream& Nowhere();

/// A temporary directory made on first use and removed, with everything in it, at exit.
const std::string& WorkDir();

/// Writes `size` bytes from `data` as the file `name`; aborts when that fails.
void WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size);

/// The whole file `name`; aborts when it cannot be read.
std::vector<std::uint8_t> ReadFile(const std::string& name);

/// `bytes` as a decode and encode give them back: a six-byte real whose exponent byte
/// is 0 reads as zero whatever its other bytes hold, and zero is written as six zero
/// bytes. `realOffsets` are where the reals of the record start.
std::vector<std::uint8_t> AfterRoundTrip(std::span<const std::uint8_t> bytes,
                                         std::initializer_list<std::size_t> realOffsets);

}  // namespace kovran::fuzz
