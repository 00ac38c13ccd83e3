// kovran_bench: converts a synthetic RS-274-D file to PostScript (then to DXF and BLD) in batch mode, without
// a terminal, and sets its speed and peak memory beside a baseline measured in the same
// run: the same file read twice by a plain loop that counts statement terminators.
//
//   kovran_bench [--size MB[,MB...]] [--seed N] [--kovran PATH] [--keep DIR]
//
// Each size gets its own file (deterministic from the seed), its own baseline and its
// own conversion; the figures are wall-clock time and the peak resident set size of
// the measured process (getrusage of the child).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace {

namespace fs = std::filesystem;

/// splitmix64: the same stream for the same seed on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in lo..hi.
  long Range(long lo, long hi) {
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

/// Writes about `bytes` of Gerber statements: long tracks, pad arrays, arcs, with
/// several apertures, one statement per line.
void Generate(const std::string& path, std::uint64_t bytes, std::uint64_t seed) {
  Random random(seed);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::perror(path.c_str());
    std::exit(2);
  }
  std::vector<char> buffer(1 << 20);
  std::setvbuf(out, buffer.data(), _IOFBF, buffer.size());
  std::uint64_t written = 0;
  auto put = [&](const char* format, auto... args) {
    const int n = std::fprintf(out, format, args...);
    if (n > 0) written += static_cast<std::uint64_t>(n);
  };
  put("G90*\r\nG01*\r\n");
  while (written < bytes) {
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
        put("D%ld*\r\nG75*\r\n", random.Range(10, 11));
        long x = random.Range(0, kBoard / 2), y = random.Range(0, kBoard);
        const long r = random.Range(20, 200);
        put("X%ldY%ldD02*\r\n", x, y);
        for (long n = random.Range(5, 20); n > 0 && x + 2 * r < kBoard; --n) {
          put("G0%ldX%ldY%ldI%ldJ0D01*\r\n", n % 2 == 0 ? 2L : 3L, x + 2 * r, y, r);
          x += 2 * r;
        }
        put("G74*\r\n");
        break;
      }
    }
  }
  put("M02*\r\n");
  if (std::fclose(out) != 0) {
    std::perror(path.c_str());
    std::exit(2);
  }
}

/// The baseline: reads the file twice through a 1 MiB buffer, counting "*".
int Baseline(const char* path) {
  std::vector<char> buffer(1 << 20);
  std::uint64_t count = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return 2;
    ssize_t got;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
      for (ssize_t i = 0; i < got; ++i) count += buffer[static_cast<std::size_t>(i)] == '*';
    ::close(fd);
  }
  std::printf("%llu\n", static_cast<unsigned long long>(count));
  return 0;
}

/// The statements of a Gerber file: its "*" terminators.
std::uint64_t CountStatements(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  std::uint64_t count = 0;
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    const auto got = static_cast<std::size_t>(in.gcount());
    for (std::size_t i = 0; i < got; ++i) count += buffer[i] == '*';
  }
  return count;
}

struct Measured {
  double Seconds = 0.0;
  long PeakKB = 0;
  int Status = -1;
};

/// Runs argv with standard input from /dev/null and both outputs into `log` (no
/// terminal anywhere), and measures it.
Measured Measure(const std::vector<std::string>& argv, const std::string& log, const std::string& workDir) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || ::chdir(workDir.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0), ::dup2(out, 1), ::dup2(out, 2);
    ::setsid();  // no controlling terminal either
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  Measured result;
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) < 0) return result;
  result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.PeakKB = usage.ru_maxrss;
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

/// Median time and largest peak of Runs alternating runs of the baseline and the
/// conversion, each after a sync (the write-back of the board or of the last output
/// must not fall into the next run) and each conversion writing a new output file.
struct Alternated {
  Measured Base;
  Measured Conversion;
};

Alternated MeasureAlternating(int runs, const std::vector<std::string>& baseArgv,
                              const std::vector<std::string>& convArgv, const std::string& output,
                              const std::string& dir) {
  std::vector<Measured> bases, conversions;
  for (int run = 0; run < runs; ++run) {
    ::sync();
    bases.push_back(Measure(baseArgv, dir + "/baseline.log", dir));
    fs::remove(output);
    ::sync();
    conversions.push_back(Measure(convArgv, dir + "/kovran.log", dir));
  }
  auto median = [](std::vector<Measured> all) {
    Measured result = all.front();
    std::vector<double> seconds;
    for (const Measured& m : all) {
      seconds.push_back(m.Seconds);
      result.PeakKB = std::max(result.PeakKB, m.PeakKB);
      if (m.Status != 0) result.Status = m.Status;
    }
    std::sort(seconds.begin(), seconds.end());
    result.Seconds = seconds[seconds.size() / 2];
    return result;
  };
  return {median(bases), median(conversions)};
}

/// One conversion of the board to another format (Switch /KG or /KD, Ext its output's
/// extension and name in messages) and the size of its output; Bytes is 0, with the
/// failure reported, when the run failed or wrote nothing.
struct FormatRun {
  Measured Run;
  std::uintmax_t Bytes = 0;
  bool PastTheLimit = false;  // BLD: the drawing passed the editor's records, the run ended with 4
};

FormatRun RunFormat(const std::string& kovran, const std::string& formatSwitch, const std::string& ext,
                    const std::string& gerber, const std::string& dir) {
  std::string lower = ext;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  FormatRun run;
  const std::string output = dir + "/BENCH." + ext;
  fs::remove(output);  // an aborted conversion would leave the one of the size before
  run.Run = Measure({kovran, "/C=" + dir + "/BENCH.CFG", "/O2", formatSwitch, gerber},
                    dir + "/kovran-" + lower + ".log", dir);
  if (run.Run.Status == 0 && fs::exists(output)) run.Bytes = fs::file_size(output);
  // A BLD drawing past the editor's record limit ends as aborted (exit 4) and leaves no
  // file: its time still measures the whole extent pass and the drawing up to the limit.
  run.PastTheLimit = ext == "BLD" && run.Run.Status == 4 && !fs::exists(output);
  if (run.Bytes == 0 && !run.PastTheLimit)
    std::fprintf(stderr, "%s run failed: kovran %d (see %s)\n", ext.c_str(), run.Run.Status, dir.c_str());
  return run;
}

std::vector<double> Sizes(const std::string& list) {
  std::vector<double> sizes;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = list.find(',', start);
    sizes.push_back(std::atof(list.substr(start, comma - start).c_str()));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--baseline") == 0) return Baseline(argv[2]);

  std::string sizeList = "100";
  std::uint64_t seed = 1;
  std::string kovran = KOVRAN_BINARY;
  std::string keep;
  int runs = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--size")
      sizeList = argv[i + 1];
    else if (option == "--seed")
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (option == "--kovran")
      kovran = argv[i + 1];
    else if (option == "--keep")
      keep = argv[i + 1];
    else if (option == "--runs")
      runs = std::max(1, std::atoi(argv[i + 1]));
    else {
      std::fprintf(stderr,
                   "usage: %s [--size MB[,MB...]] [--seed N] [--kovran PATH] [--keep DIR] [--runs N]\n",
                   argv[0]);
      return 1;
    }
  }

  std::string dir = keep;
  if (dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "kovran-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 2;
    dir = pattern;
  }
  fs::create_directories(dir);
  {
    const kovran::TSettings::Record config = kovran::TSettings{}.Encode();
    std::ofstream(dir + "/BENCH.CFG", std::ios::binary)
        .write(reinterpret_cast<const char*>(config.data()), static_cast<std::streamsize>(config.size()));
    std::ofstream(dir + "/BENCH.TOO", std::ios::binary) << kToolFile;
  }
  const std::string self = fs::canonical("/proc/self/exe").string();

  std::printf("kovran_bench: seed %llu, kovran %s, PostScript: median of %d alternating runs\n",
              static_cast<unsigned long long>(seed), kovran.c_str(), runs);
  std::printf("%8s %12s %13s %12s %15s %7s %10s\n", "input MB", "base MB/s", "base peak MB", "kovran MB/s",
              "kovran peak MB", "ratio", "output MB");
  int failures = 0;
  std::vector<std::string> dxfRows;  // printed after the PostScript table
  std::vector<std::string> bldRows;  // printed after the DXF table
  for (const double megabytes : Sizes(sizeList)) {
    const std::string gerber = dir + "/BENCH.GRB";
    Generate(gerber, static_cast<std::uint64_t>(megabytes * 1e6), seed);
    const double inputMB = static_cast<double>(fs::file_size(gerber)) / 1e6;

    // /O2: the TOOL file BENCH.TOO beside the board defines every aperture, so nothing is asked.
    const auto [base, conv] =
        MeasureAlternating(runs, {self, "--baseline", gerber},
                           {kovran, "/C=" + dir + "/BENCH.CFG", "/O2", gerber}, dir + "/BENCH.PS", dir);
    const double outputMB =
        fs::exists(dir + "/BENCH.PS") ? static_cast<double>(fs::file_size(dir + "/BENCH.PS")) / 1e6 : 0.0;
    if (base.Status != 0 || conv.Status != 0 || outputMB == 0.0) {
      std::fprintf(stderr, "run failed: baseline %d, kovran %d (see %s)\n", base.Status, conv.Status,
                   dir.c_str());
      ++failures;
      keep = dir;
      continue;
    }
    const double baseRate = inputMB / base.Seconds;
    const double convRate = inputMB / conv.Seconds;
    std::printf("%8.1f %12.1f %13.1f %12.1f %15.1f %7.3f %10.1f\n", inputMB, baseRate,
                static_cast<double>(base.PeakKB) / 1024.0, convRate,
                static_cast<double>(conv.PeakKB) / 1024.0, convRate / baseRate, outputMB);
    std::fflush(stdout);

    // The same board to DXF (/KG), with the drawing's size per statement of the input.
    const FormatRun dxf = RunFormat(kovran, "/KG", "DXF", gerber, dir);
    const std::uintmax_t dxfBytes = dxf.Bytes;
    if (dxfBytes == 0) {
      ++failures;
      keep = dir;
      continue;
    }
    const std::uint64_t statements = CountStatements(gerber);
    char row[160];
    std::snprintf(row, sizeof row, "%8.1f %11llu %10.1f %12.1f %7.3f %8.1f %15.1f", inputMB,
                  static_cast<unsigned long long>(statements), inputMB / dxf.Run.Seconds,
                  static_cast<double>(dxf.Run.PeakKB) / 1024.0, inputMB / dxf.Run.Seconds / baseRate,
                  static_cast<double>(dxfBytes) / 1e6,
                  static_cast<double>(dxfBytes) / static_cast<double>(statements == 0 ? 1 : statements));
    dxfRows.emplace_back(row);

    // The same board to BLD (/KD). A drawing holds at most 55001 records of 37 bytes:
    // past that the conversion ends as aborted after the extent pass read the whole file.
    const FormatRun bld = RunFormat(kovran, "/KD", "BLD", gerber, dir);
    if (bld.Bytes == 0 && !bld.PastTheLimit) {
      ++failures;
      keep = dir;
      continue;
    }
    const std::string records = bld.PastTheLimit ? ">55001" : std::to_string(bld.Bytes / 37);
    std::snprintf(row, sizeof row, "%8.1f %11llu %10.1f %12.1f %7.3f %9s %6s", inputMB,
                  static_cast<unsigned long long>(statements), inputMB / bld.Run.Seconds,
                  static_cast<double>(bld.Run.PeakKB) / 1024.0, inputMB / bld.Run.Seconds / baseRate,
                  records.c_str(), bld.PastTheLimit ? "yes" : "no");
    bldRows.emplace_back(row);
  }
  if (!dxfRows.empty()) {
    std::printf("\nDXF (/KG):\n%8s %11s %10s %12s %7s %8s %15s\n", "input MB", "statements", "DXF MB/s",
                "DXF peak MB", "ratio", "DXF MB", "DXF B/statement");
    for (const std::string& row : dxfRows) std::printf("%s\n", row.c_str());
  }
  if (!bldRows.empty()) {
    std::printf("\nBLD (/KD):\n%8s %11s %10s %12s %7s %9s %6s\n", "input MB", "statements", "BLD MB/s",
                "BLD peak MB", "ratio", "records", "limit");
    for (const std::string& row : bldRows) std::printf("%s\n", row.c_str());
  }
  if (keep.empty()) fs::remove_all(dir);
  return failures == 0 ? 0 : 1;
}
