// The benchmark's boards, one statement per CR LF line, deterministic from the seed.
#include "bench_boards.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace kovran::bench {

namespace {

/// splitmix64: the same stream for the same seed on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    // Only the state moves by the fixed step; the rounds below mix a copy. Unsigned overflow wraps
    // by definition, so the stream does not depend on the machine.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in lo..hi.
  long Range(long lo, long hi) {
    // Both ends are included: Range(0, 9) takes Next() % 10. hi must not be below lo, since hi =
    // lo - 1 would divide by zero.
    return lo + static_cast<long>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }

 private:
  std::uint64_t state_;
};

constexpr long kBoard = 9000;  // mils: the artwork stays within 229 × 229 mm (A3)

/// The aperture table of the synthetic board, as a TOOL file (inches).
constexpr const char* kToolFile =
    "0.010,0.010,C,D10\r\n"   // thin tracks
    "0.025,0.025,C,D11\r\n"   // power tracks
    "0.020,0.020,S,D12\r\n"   // square-ended tracks
    "0.060,0.060,C,D13\r\n"   // round pads
    "0.060,0.060,S,D14\r\n"   // square pads
    "0.070,0.070,O,D15\r\n"   // octagons
    "0.050,0.080,R,D16\r\n"   // SMD rectangles
    "0.060,0.100,V,D17\r\n"   // ovals
    "0.100,0.100,T,D18\r\n";  // thermals

/// The same apertures as parameter blocks of an extended file, whose coordinates in
/// inches with three decimals are the standard board's mils.
constexpr const char* kExtendedHead =
    "%FSLAX23Y23*%\r\n%MOIN*%\r\n%AMTHERMAL*7,0,0,$1,$2,$3,45*%\r\n"
    "%ADD10C,0.010*%\r\n%ADD11C,0.025*%\r\n%ADD12R,0.020X0.020*%\r\n%ADD13C,0.060*%\r\n"
    "%ADD14R,0.060X0.060*%\r\n%ADD15P,0.070X8X22.5*%\r\n%ADD16R,0.050X0.080*%\r\n"
    "%ADD17O,0.060X0.100*%\r\n%ADD18THERMAL,0.100X0.070X0.015*%\r\n";

/// Writes about `bytes` of Gerber statements: long tracks, pad arrays, arcs, with
/// several apertures, one statement per line; Extended: as an RS-274-X file, where the
/// interpolation mode is modal and the tracks after a wave need their G01.
void GenerateStandard(const std::string& path, std::uint64_t bytes, std::uint64_t seed,
                      bool extended = false) {
  Random random(seed);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::perror(path.c_str());
    std::exit(2);
  }
  // stdio writes through this block until the stream is closed, so it has to outlive the fclose
  // below; setvbuf must come before the first output.
  std::vector<char> buffer(1 << 20);
  std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
  std::uint64_t written = 0;
  auto put = [&](const char* format, auto... args) {
    const int n = std::fprintf(out, format, args...);
    if (n > 0) written += static_cast<std::uint64_t>(n);
  };
  // The head is full of percent signs, so it goes in as an argument and not as the format.
  if (extended) put("%s", kExtendedHead);
  put("G90*\r\nG01*\r\n");
  // The size is checked between figures only, so the file runs over by up to one figure and the
  // end statement.
  while (written < bytes) {
    // Ten equal draws weight the mix: four in ten are tracks, three pad arrays, one a pad row and
    // two waves.
    switch (random.Range(0, 9)) {
      case 0:
      case 1:
      case 2:
      case 3: {  // a long track, Manhattan and 45 degrees
        put("D%ld*\r\n", random.Range(10, 12));
        long x = random.Range(0, kBoard), y = random.Range(0, kBoard);
        put("X%ldY%ldD02*\r\n", x, y);
        for (long n = random.Range(20, 60); n > 0; --n) {
          const long step = random.Range(10, 400);
          switch (random.Range(0, 3)) {
            case 0:
              x += step;
              break;
            case 1:
              y += step;
              break;
            case 2:
              x += step, y += step;
              break;
            default:
              x -= step, y += step;
              break;
          }
          // The remainder keeps the sign of its dividend, hence the second one: -150 becomes 8850,
          // and 9100 becomes 100. A wrapped step is still drawn, as a stroke back across the
          // board.
          x = (x % kBoard + kBoard) % kBoard;
          y = (y % kBoard + kBoard) % kBoard;
          put("X%ldY%ldD01*\r\n", x, y);
        }
        break;
      }
      case 4:
      case 5:
      case 6: {  // an array of pads
        put("D%ld*\r\n", random.Range(13, 18));
        // The 2000 mils leave room for the widest array: 20 columns at pitch 100 span 1900, so the
        // last pad lies at 8900 at most.
        const long x0 = random.Range(0, kBoard - 2000), y0 = random.Range(0, kBoard - 2000);
        const long rows = random.Range(2, 8), cols = random.Range(4, 20), pitch = random.Range(50, 100);
        for (long r = 0; r < rows; ++r)
          for (long c = 0; c < cols; ++c) put("X%ldY%ldD03*\r\n", x0 + c * pitch, y0 + r * pitch);
        break;
      }
      case 7: {  // a row of single pads along a track
        put("D13*\r\n");
        const long y = random.Range(0, kBoard);
        for (long x = random.Range(0, 1000); x < kBoard; x += random.Range(100, 900))
          put("X%ldY%ldD03*\r\n", x, y);
        break;
      }
      default: {  // a wave of half circles, multi-quadrant
        // G75 lets one statement draw a half circle; in single-quadrant mode an arc covers at most
        // 90 degrees.
        put("D%ld*\r\nG75*\r\n", random.Range(10, 11));
        long x = random.Range(0, kBoard / 2), y = random.Range(0, kBoard);
        const long r = random.Range(20, 200);
        put("X%ldY%ldD02*\r\n", x, y);
        for (long n = random.Range(5, 20); n > 0 && x + 2 * r < kBoard; --n) {
          // The centre lies r to the right of the start and the end 2r: from x = 100 with r = 50
          // the arc ends at 200 around 150. The parity of n alternates G02 and G03, which makes
          // the wave.
          put("G0%ldX%ldY%ldI%ldJ0D01*\r\n", n % 2 == 0 ? 2L : 3L, x + 2 * r, y, r);
          x += 2 * r;
        }
        put(extended ? "G74*\r\nG01*\r\n" : "G74*\r\n");
        break;
      }
    }
  }
  put("M02*\r\n");
  // Closing flushes the rest of the buffer, so a full disk may show only here.
  if (std::fclose(out) != 0) {
    std::perror(path.c_str());
    std::exit(2);
  }
}

/// The file and the statement writer every generator shares: Put returns false once
/// about Bytes are written.
class BoardFile {
 public:
  BoardFile(const std::string& path, std::uint64_t bytes) : path_(path), bytes_(bytes), buffer_(1 << 20) {
    out_ = std::fopen(path.c_str(), "wb");
    if (out_ == nullptr) {
      std::perror(path.c_str());
      std::exit(2);
    }
    std::setvbuf(out_, buffer_.data(), _IOFBF, buffer_.size());
  }
  // The body runs before the members are destroyed, so buffer_ still exists while fclose flushes
  // it.
  ~BoardFile() {
    if (std::fclose(out_) != 0) {
      std::perror(path_.c_str());
      std::exit(2);
    }
  }
  // The arguments reach fprintf unconverted, so each must have the type its format names: %ld
  // needs a long, hence literals such as 0L.
  template <typename... Args>
  void Put(const char* format, Args... args) {
    const int n = std::fprintf(out_, format, args...);
    if (n > 0) written_ += static_cast<std::uint64_t>(n);
  }
  bool Full() const { return written_ >= bytes_; }

 private:
  std::string path_;
  std::uint64_t bytes_;
  std::vector<char> buffer_;
  std::FILE* out_ = nullptr;
  std::uint64_t written_ = 0;
};

// Codes D10 to D999. GenerateDCodes selects from this range and ToolFileOf defines it, so both
// must use the same count.
constexpr int kManyCodes = 990;

// Takes no seed: the path is fixed and only its length varies. Even rows run x from 0 to 8991, odd
// rows back, so the next row starts where the last one ended. After 1000 rows y returns to 0 with
// the pen still down; the size is checked at every point, so the run may stop within a row.
void GenerateSerpentine(const std::string& path, std::uint64_t bytes) {
  BoardFile out(path, bytes);
  out.Put("G90*\r\nG01*\r\nD10*\r\nX0Y0D02*\r\n");
  for (long row = 0; !out.Full(); ++row) {
    for (long col = 0; col < 1000 && !out.Full(); ++col)
      out.Put("X%ldY%ldD01*\r\n", (row % 2 == 0 ? col : 999 - col) * 9, row * 9 % kBoard);
  }
  out.Put("X0Y0D02*\r\nM02*\r\n");
}

void GenerateDCodes(const std::string& path, std::uint64_t bytes, std::uint64_t seed) {
  Random random(seed);
  BoardFile out(path, bytes);
  out.Put("G90*\r\nG01*\r\n");
  while (!out.Full()) {
    out.Put("D%ld*\r\n", random.Range(10, 10 + kManyCodes - 1));
    const long x = random.Range(0, kBoard), y = random.Range(0, kBoard);
    if (random.Range(0, 1) == 0) {
      out.Put("X%ldY%ldD03*\r\n", x, y);
    } else {
      // x is never negative, so one remainder is enough: 8900 + 200 gives 100, a track running
      // back to the left. A call draws at most one random number among its arguments, because
      // their order of evaluation is unspecified and two draws could swap between compilers.
      out.Put("X%ldY%ldD02*\r\nX%ldY%ldD01*\r\n", x, y, (x + random.Range(10, 400)) % kBoard, y);
    }
  }
  out.Put("M02*\r\n");
}

void GenerateArcs(const std::string& path, std::uint64_t bytes, std::uint64_t seed) {
  Random random(seed);
  BoardFile out(path, bytes);
  out.Put("G90*\r\nG75*\r\nD10*\r\n");
  while (!out.Full()) {
    const long r = random.Range(20, 400);
    // These limits keep the full circle around (x + r, y) on the board whichever way the arcs
    // turn: with r = 400, x is at most 7800 and the right edge 8600.
    const long x = random.Range(r, kBoard - 3 * r), y = random.Range(r, kBoard - r);
    out.Put("X%ldY%ldD02*\r\n", x, y);
    out.Put("G0%ldX%ldY%ldI%ldJ0D01*\r\n", random.Range(2, 3), x + 2 * r, y, r);
    // Goes on from the first arc's end around the same centre to the top of the circle: a quarter
    // turn with G03, three quarters with G02.
    out.Put("G0%ldX%ldY%ldI%ldJ%ldD01*\r\n", random.Range(2, 3), x + r, y + r, -r, 0L);
  }
  out.Put("M02*\r\n");
}

// Relative moves that stay on the board: each step turns back at an edge.
void GenerateIncremental(const std::string& path, std::uint64_t bytes, std::uint64_t seed) {
  Random random(seed);
  BoardFile out(path, bytes);
  // The absolute position, kept only to choose the steps; the file gets the differences.
  long x = 0, y = 0;
  const auto step = [&random](long at) {
    const long d = random.Range(10, 400);
    // At 8900 a step of 200 would pass 9000 and becomes -200; at 100 it can only be +200.
    // Elsewhere another draw picks the sign. Steps of at most 400 always fit in one direction.
    return at + d > kBoard ? -d : (at - d < 0 ? d : (random.Range(0, 1) == 0 ? d : -d));
  };
  // The start is set in absolute coordinates before G91, so that it agrees with x and y.
  out.Put("G90*\r\nX0Y0D02*\r\nG91*\r\n");
  while (!out.Full()) {
    out.Put("D%ld*\r\n", random.Range(10, 12));
    for (long n = random.Range(20, 60); n > 0; --n) {
      const long dx = step(x), dy = step(y);
      x += dx, y += dy;
      out.Put("X%ldY%ldD01*\r\n", dx, dy);
    }
    out.Put("D%ld*\r\n", random.Range(13, 18));
    for (long n = random.Range(4, 20); n > 0; --n) {
      const long dx = step(x);
      x += dx;
      out.Put("X%ldY0D03*\r\n", dx);
    }
  }
  out.Put("M02*\r\n");
}

}  // namespace

bool ParseBoardKinds(const std::string& list, std::vector<BoardKind>& kinds) {
  // A new kind needs an entry here and a case in BoardName, whose default would otherwise make it
  // answer to "standard".
  const BoardKind all[] = {BoardKind::Standard, BoardKind::Serpentine,  BoardKind::DCodes,
                           BoardKind::Arcs,     BoardKind::Incremental, BoardKind::Extended};
  kinds.clear();
  std::size_t start = 0;
  // The equality lets an empty name be seen: an empty list or a trailing comma, as in "arcs,",
  // returns false. Kinds found before a bad name stay in the vector, and a repeated name is added
  // twice.
  while (start <= list.size()) {
    const std::size_t comma = list.find(',', start);
    const std::string name = list.substr(start, comma - start);
    bool known = false;
    for (const BoardKind kind : all) {
      if (name == BoardName(kind)) {
        kinds.push_back(kind);
        known = true;
      }
    }
    if (!known) return false;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !kinds.empty();
}

const char* BoardName(BoardKind kind) {
  switch (kind) {
    case BoardKind::Serpentine:
      return "serpentine";
    case BoardKind::DCodes:
      return "dcodes";
    case BoardKind::Arcs:
      return "arcs";
    case BoardKind::Incremental:
      return "incremental";
    case BoardKind::Extended:
      return "extended";
    default:
      return "standard";
  }
}

// Every kind but DCodes shares the nine apertures, Extended too, although its file also carries
// its own definitions.
std::string ToolFileOf(BoardKind kind) {
  if (kind != BoardKind::DCodes) return kToolFile;
  static constexpr char kShapes[] = "CSOCRVT";
  std::string table;
  for (int i = 0; i < kManyCodes; ++i) {
    const char shape = kShapes[i % 7];
    // The sizes grow from 0.0050 to 0.1039 inches, and four decimals keep neighbours distinct. For
    // i = 4 the line is 0.0054,0.0081,R,D14.
    const double a = 0.005 + 0.0001 * i;
    const double b = shape == 'C' || shape == 'S' ? a : a * 1.5;
    char line[48];
    std::snprintf(line, sizeof line, "%.4f,%.4f,%c,D%d\r\n", a, b, shape, 10 + i);
    table += line;
  }
  return table;
}

void GenerateBoard(BoardKind kind, const std::string& path, std::uint64_t bytes, std::uint64_t seed) {
  switch (kind) {
    case BoardKind::Serpentine:
      return GenerateSerpentine(path, bytes);
    case BoardKind::DCodes:
      return GenerateDCodes(path, bytes, seed);
    case BoardKind::Arcs:
      return GenerateArcs(path, bytes, seed);
    case BoardKind::Incremental:
      return GenerateIncremental(path, bytes, seed);
    case BoardKind::Extended:
      return GenerateStandard(path, bytes, seed, true);
    default:
      return GenerateStandard(path, bytes, seed);
  }
}

}  // namespace kovran::bench
