// Random Gerber boards for the tests of the chunked passes: clean ones as a CAD system
// writes them and wild ones that stress the reading state.
#pragma once

#include <string>

namespace kovran::test {

/// Clean: absolute moves, draws, flashes and arcs as a CAD system writes them. Wild: also
/// every statement that changes the modal state for good, blanks, K words, parameter
/// blocks, odd terminators and (with Stops) statements that end the reading.
std::string Board(unsigned seed, bool wild, bool stops);

}  // namespace kovran::test
