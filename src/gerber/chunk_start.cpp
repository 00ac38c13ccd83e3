#include "gerber/chunk_start.h"

namespace kovran {

namespace {

// Statements a chunk reads twice, from two guesses, before it gives up finding a state
// its start no longer changes (a file in incremental coordinates never gives one).
constexpr int kMaxUnsettled = 256;

double Other(double v) { return v == 1.0 ? 2.0 : 1.0; }

}  // namespace

TReadingState Varied(TReadingState s) {
  s.CurX = Other(s.CurX);
  s.CurY = Other(s.CurY);
  s.Pass.PrevX = Other(s.Pass.PrevX);
  s.Pass.PrevY = Other(s.Pass.PrevY);
  s.Pass.DrawMode = !s.Pass.DrawMode;
  s.Pass.FlashMode = !s.Pass.FlashMode;
  return s;
}

bool SettleChunkStart(TStatementRange& input, StatementReader<TStatementRange>& reader, ChunkReading& exact,
                      std::uint64_t end, InterpretationHooks& hooks) {
  ChunkReading other(Varied(exact.interpreter.Snapshot()), exact.interpreter.Frame(), exact.flashNFly);
  TGerberStatement stmt;
  InterpretationHooks none;
  for (int n = 0; exact.interpreter.Snapshot() != other.interpreter.Snapshot(); ++n) {
    if (n == kMaxUnsettled || input.AtEnd() || input.Position() >= end) return false;
    if (reader.Next(stmt) != StatementRead::Parsed || input.Failed() || stmt.M == 2) return false;
    exact.interpreter.Interpret(stmt, hooks);
    other.interpreter.Interpret(stmt, none);
  }
  return true;
}

}  // namespace kovran
