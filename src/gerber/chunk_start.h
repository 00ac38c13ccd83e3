// The start of a chunk that a thread reads from a guessed state: its first statements
// read twice until the guess no longer matters.
#pragma once

#include <cstdint>

#include "files/statement_range.h"
#include "gerber/gerber_statement.h"
#include "gerber/interpretation.h"
#include "gerber/statement_reader.h"

namespace kovran {

/// A reading of its own on a chunk's thread.
struct ChunkReading {
  ChunkReading(const TReadingState& state, TFrame frame, bool flashNFlyOn)
      : flashNFly(flashNFlyOn), interpreter(curX, curY, incremental, frame, flashNFlyOn) {
    interpreter.Restore(state);
  }
  bool flashNFly;
  double curX = 0.0;
  double curY = 0.0;
  bool incremental = false;
  StatementInterpreter interpreter;
};

/// A state that differs from S in every field a chunk's statements set again; the
/// fields left alone are those the pass compares at the chunk's start.
TReadingState Varied(TReadingState s);

/// Reads the chunk's statements up to End from Exact's state and, beside it, from
/// Varied(Exact's state), until the two readings agree: from there on what Exact reads
/// no longer depends on the start's current point and modes. Hooks see Exact's
/// statements. False when no such state comes within the statements a chunk may read
/// twice, the range ends or fails first, a statement does not parse, or one ends the
/// reading (the pass reads the chunk itself then).
bool SettleChunkStart(TStatementRange& input, StatementReader<TStatementRange>& reader, ChunkReading& exact,
                      std::uint64_t end, InterpretationHooks& hooks);

}  // namespace kovran
