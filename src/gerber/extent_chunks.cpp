#include "gerber/extent_chunks.h"

#include <sys/stat.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "core/ordered_jobs.h"
#include "files/file_access.h"
#include "files/statement_range.h"
#include "gerber/chunk_jobs.h"
#include "gerber/chunk_start.h"
#include "gerber/gerber_pass.h"
#include "gerber/gerber_statement.h"
#include "gerber/statement_reader.h"

namespace kovran {

namespace {

constexpr unsigned kMaxThreads = 64;
// Statements between two looks at the cancel flag.
constexpr std::uint64_t kCancelPollEvery = 4096;

/// One part of the file as the planner needs it: its "%" count before the data end.
struct PartScan {
  bool Failed = false;
  std::uint64_t Percents = 0;
  bool CtrlZFound = false;
  std::uint64_t CtrlZAt = 0;
};

PartScan ScanPart(int fd, std::uint64_t from, std::uint64_t to) {
  PartScan scan;
  std::vector<char> buffer(std::size_t{64} * 1024);
  for (std::uint64_t at = from; at < to;) {
    const ssize_t got = ReadAt(fd, buffer.data(),
                               static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), to - at)), at);
    if (got <= 0) {
      scan.Failed = true;
      return scan;
    }
    const char* const begin = buffer.data();
    const char* end = begin + got;
    if (const void* ctrlZ = std::memchr(begin, kCtrlZ, static_cast<std::size_t>(got))) {
      end = static_cast<const char*>(ctrlZ);
      scan.CtrlZFound = true;
      scan.CtrlZAt = at + static_cast<std::uint64_t>(end - begin);
    }
    // Blocks are rare in a word-address file: memchr passes over the text between them fast.
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '%', end - p))) != nullptr; ++p)
      ++scan.Percents;
    if (scan.CtrlZFound) return scan;
    at += static_cast<std::uint64_t>(got);
  }
  return scan;
}

/// The first boundary after From at which the one reading is sure to stand between two
/// statements: past the first terminator that follows a significant byte, both outside
/// "%" blocks (a significant byte has started a statement, whatever came before it, and
/// that terminator ends it). InBlock: From lies inside a "%" block. 0 when the data end
/// comes first or the file cannot be read.
std::uint64_t FindBoundary(int fd, std::uint64_t from, bool inBlock, std::uint64_t dataEnd) {
  TStatementRange range(fd, from, dataEnd);
  return PassStatement(range, inBlock) ? range.Position() : 0;
}

bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }

/// Guess with the quadrant and coordinate modes that the last G74/G75 and G90/G91 in
/// the megabyte before To (back to From at most) set. A chunk that starts far into a
/// file guesses them from the text before it, not from the lead's end: the pass checks
/// them anyway, so a word met inside a block only costs that chunk.
TReadingState WithModesBefore(int fd, std::uint64_t from, std::uint64_t to, TReadingState guess) {
  constexpr std::uint64_t kLookBack = 1024 * 1024;
  constexpr std::size_t kBlock = 64 * 1024;
  from = std::max(from, to - std::min(to, kLookBack));
  constexpr std::size_t kWord = 3;  // "G75", and the byte after it read with the block before
  std::vector<char> buffer(kBlock + kWord);
  bool quadrantFound = false;
  bool coordinatesFound = false;
  for (std::uint64_t end = to; end > from && !(quadrantFound && coordinatesFound);) {
    const std::uint64_t start = end - std::min<std::uint64_t>(end - from, kBlock);
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(end + kWord, to) - start);
    if (ReadAt(fd, buffer.data(), size, start) != static_cast<ssize_t>(size)) return guess;
    for (std::size_t i = static_cast<std::size_t>(end - start); i-- > 0;) {
      if (buffer[i] != 'G' || i + 2 >= size || !IsDigitByte(buffer[i + 1]) || !IsDigitByte(buffer[i + 2]))
        continue;
      if (i + 3 < size && IsDigitByte(buffer[i + 3])) continue;
      const int code = (buffer[i + 1] - '0') * 10 + (buffer[i + 2] - '0');
      if ((code == 74 || code == 75) && !quadrantFound) {
        guess.Pass.MultiQuadrant = code == 75;
        quadrantFound = true;
      } else if ((code == 90 || code == 91) && !coordinatesFound) {
        guess.Incremental = code == 91;
        coordinatesFound = true;
      }
    }
    end = start;
  }
  return guess;
}

/// The extent pass's draw and flash rules on a chunk's tally.
class TallyHooks : public InterpretationHooks {
 public:
  TallyHooks(const ChunkReading& reading, ExtentTally& tally) : reading_(reading), tally_(tally) {}
  void DrawRule(const TMotion& motion) override {
    tally_.Draw(reading_.interpreter.State(), motion, reading_.curX, reading_.curY);
  }
  void FlashRule() override { tally_.Flash(reading_.curX, reading_.curY); }

 private:
  const ChunkReading& reading_;
  ExtentTally& tally_;
};

}  // namespace

unsigned ChunkThreads(unsigned threads) {
  if (threads == 0) threads = std::thread::hardware_concurrency();
  return std::clamp(threads, 1u, kMaxThreads);
}

std::vector<std::uint64_t> PlanChunks(int fd, const ExtentChunking& chunking) {
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return {};
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const unsigned threads = ChunkThreads(chunking.Threads);
  const std::uint64_t minChunk = std::max<std::uint64_t>(chunking.MinChunkBytes, 1);
  if (threads < 2 || size < chunking.LeadBytes + 2 * minChunk) return {};
  const std::uint64_t lead = chunking.LeadBytes;
  const std::uint64_t chunks = std::min<std::uint64_t>(threads, (size - lead) / minChunk);

  // Parts of the file, the lead first, counted side by side: the "%" parity at each
  // part's start says whether it lies inside a block.
  std::vector<std::uint64_t> starts{0, lead};
  for (std::uint64_t k = 1; k < chunks; ++k) starts.push_back(lead + k * (size - lead) / chunks);
  std::vector<PartScan> scans(starts.size());
  {
    OrderedJobs jobs(scans.size(), threads, [&](std::size_t i) {
      try {
        scans[i] = ScanPart(fd, starts[i], i + 1 < starts.size() ? starts[i + 1] : size);
      } catch (const std::bad_alloc&) {
        scans[i].Failed = true;  // no plan: the pass reads the file in one go
      }
    });
    jobs.WaitAll();
  }

  std::uint64_t dataEnd = size;
  for (const PartScan& scan : scans) {
    if (scan.Failed) return {};
    if (scan.CtrlZFound) {
      dataEnd = scan.CtrlZAt;
      break;
    }
  }
  std::vector<std::uint64_t> bounds;
  std::uint64_t percents = 0;
  for (std::size_t i = 1; i < starts.size() && starts[i] < dataEnd; ++i) {
    percents += scans[i - 1].Percents;
    const std::uint64_t bound = FindBoundary(fd, starts[i], percents % 2 != 0, dataEnd);
    if (bound == 0 || bound == dataEnd) break;
    if (bounds.empty() || bound > bounds.back()) bounds.push_back(bound);
  }
  if (bounds.size() < 2) return {};
  bounds.push_back(dataEnd);
  return bounds;
}

ChunkReaders::ChunkReaders(Job job, unsigned threads)
    : job_(std::move(job)),
      chunks_(std::make_unique<ChunkJobs<ChunkResult>>(
          job_.Bounds.size() < 2 ? 0 : job_.Bounds.size() - 1, ChunkThreads(threads),
          [this](std::size_t k, ChunkResult& result, const std::atomic<bool>& cancelled) {
            Read(k, result, cancelled);
          })) {}

ChunkReaders::~ChunkReaders() = default;

std::size_t ChunkReaders::Count() const { return chunks_->Count(); }

const ChunkResult& ChunkReaders::Wait(std::size_t k) { return chunks_->Wait(k); }

// The chunk is read twice from its start, from the guess and from a state that differs
// from it wherever statements set the state again, until the two readings agree: from
// there on the results no longer depend on the start's current point and modes. The
// pass checks them against its own state at that boundary before it takes them.
void ChunkReaders::Read(std::size_t k, ChunkResult& result, const std::atomic<bool>& cancelled) {
  const std::uint64_t end = job_.Bounds[k + 1];
  TStatementRange input(job_.Fd, job_.Bounds[k], end);
  ChunkReading exact(WithModesBefore(job_.Fd, job_.Bounds.front(), job_.Bounds[k], job_.Guess), job_.Frame,
                     job_.FlashNFly);
  StatementReader reader(input);
  InterpretationHooks none;
  if (!SettleChunkStart(input, reader, exact, end, none)) return;
  result.ExactFrom = input.Position();
  result.StartState = exact.interpreter.Snapshot();
  result.Tally = job_.Initial;

  TallyHooks hooks(exact, result.Tally);
  TGerberStatement stmt;
  std::bitset<32768> met;
  std::uint64_t nextCut = NextCutAfter(result.ExactFrom, job_.CutBytes);
  while (!input.AtEnd() && input.Position() < end) {
    if (result.Statements % kCancelPollEvery == 0 && cancelled) return;
    const StatementRead read = reader.Next(stmt);
    if (input.Failed() || read == StatementRead::Unknown) return;
    ++result.Statements;
    if (read == StatementRead::Ended) {
      result.StoppedBy = ChunkResult::Stop::Ended;
      break;
    }
    if (stmt.D >= 10 && !met[static_cast<std::size_t>(stmt.D)]) {
      met[static_cast<std::size_t>(stmt.D)] = true;
      result.FirstCodes.emplace_back(result.Statements - 1, stmt.D);
    }
    exact.interpreter.Interpret(stmt, hooks);
    if (stmt.D > 9) result.LastSelect = stmt.D;
    if (input.Position() >= nextCut) {
      result.Cuts.push_back(
          {input.Position(), result.LastSelect, exact.interpreter.State().MultiQuadrant, exact.incremental});
      nextCut = NextCutAfter(input.Position(), job_.CutBytes);
    }
    if (stmt.M == 2) {
      result.StoppedBy = ChunkResult::Stop::Ended;
      break;
    }
  }
  if (result.StoppedBy == ChunkResult::Stop::Bound && input.AtEnd())
    result.StoppedBy = ChunkResult::Stop::DataEnd;
  result.EndState = exact.interpreter.Snapshot();
  result.Usable = true;
}

}  // namespace kovran
