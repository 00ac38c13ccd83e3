// kovran_bench: converts synthetic RS-274-D boards to PostScript, DXF, BLD and the
// pictures (PNG, SVG, PDF) in batch mode, without a terminal, and sets their speed and
// peak memory beside a baseline measured in the same run: the same file read twice by a
// plain loop that counts statement terminators. DXF is also set beside writing its
// output's bytes, and the preview's first picture beside the PostScript conversion.
//
//   kovran_bench [--size MB[,MB...]] [--boards KIND[,KIND...]] [--seed N] [--kovran PATH]
//                [--keep DIR] [--runs N]
//
// Each board and size gets its own file (deterministic from the seed), and each format
// the median of Runs runs alternating with the baseline; the figures are wall-clock
// time and the peak resident set size of the measured process (getrusage of the child).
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
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench_boards.h"
#include "preview_bench.h"
#include "settings/settings.h"

namespace {

namespace fs = std::filesystem;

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

/// The output's reference: Bytes zeros written to Path in 1 MiB blocks, as dd would.
int WriteBytes(const char* bytesText, const char* path) {
  const std::vector<char> block(1 << 20, '\0');
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return 2;
  for (std::uint64_t left = std::strtoull(bytesText, nullptr, 10); left > 0;) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    if (::write(fd, block.data(), size) != static_cast<ssize_t>(size)) return 2;
    left -= size;
  }
  return ::close(fd) == 0 ? 0 : 2;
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

/// Runs alternating conversions of the board to another format (Switch /KG or /KD, Ext
/// its output's extension and name in messages) with the baseline, and the size of its
/// output; Bytes is 0, with the failure reported, when the runs failed or wrote nothing.
struct FormatRun {
  Alternated Runs;
  std::uintmax_t Bytes = 0;
  bool PastTheLimit = false;  // BLD: the drawing passed the editor's records, the run ended with 4
};

FormatRun RunFormat(int runs, const std::vector<std::string>& baseArgv, const std::string& kovran,
                    const std::string& formatSwitch, const std::string& ext, const std::string& gerber,
                    const std::string& dir) {
  FormatRun run;
  const std::string output = dir + "/BENCH." + ext;
  fs::remove(output);  // an aborted conversion would leave the one of the size before
  run.Runs = MeasureAlternating(
      runs, baseArgv, {kovran, "/C=" + dir + "/BENCH.CFG", "/O2", formatSwitch, gerber}, output, dir);
  const int status = run.Runs.Conversion.Status;
  if (status == 0 && run.Runs.Base.Status == 0 && fs::exists(output)) run.Bytes = fs::file_size(output);
  // A BLD drawing past the editor's record limit ends as aborted (exit 4) and leaves no
  // file: its time still measures the whole extent pass and the drawing up to the limit.
  run.PastTheLimit = ext == "BLD" && status == 4 && !fs::exists(output);
  if (run.Bytes == 0 && !run.PastTheLimit)
    std::fprintf(stderr, "%s run failed: kovran %d (see %s)\n", ext.c_str(), status, dir.c_str());
  return run;
}

/// The median time of Runs writes of Bytes by the benchmark itself (--write).
double WriteSeconds(int runs, const std::string& self, std::uintmax_t bytes, const std::string& dir) {
  std::vector<double> seconds;
  const std::string output = dir + "/WRITE.OUT";
  for (int run = 0; run < runs; ++run) {
    fs::remove(output);
    ::sync();
    seconds.push_back(
        Measure({self, "--write", std::to_string(bytes), output}, dir + "/write.log", dir).Seconds);
  }
  fs::remove(output);
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

/// The items of a comma-separated list.
std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = list.find(',', start);
    items.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

std::vector<double> Sizes(const std::string& list) {
  std::vector<double> sizes;
  for (const std::string& size : SplitList(list)) sizes.push_back(std::atof(size.c_str()));
  return sizes;
}

/// What runs beside the PostScript page, which every table measures against.
constexpr const char* kFormats[] = {"preview", "dxf", "bld", "gbr", "pictures"};

bool ParseFormats(const std::string& list, std::set<std::string>& formats) {
  formats.clear();
  for (const std::string& name : SplitList(list)) {
    if (name == "ps") continue;  // always measured
    if (std::find(std::begin(kFormats), std::end(kFormats), name) == std::end(kFormats)) return false;
    formats.insert(name);
  }
  return true;
}

/// The preview of the board (--preview in a child): the median first picture and
/// further view of Runs runs, their largest peak; Status 0 when every run made them.
struct PreviewRun {
  double First = 0.0;
  double View = 0.0;
  Measured Run;
};

PreviewRun RunPreviews(int runs, const std::string& self, const std::string& gerber, const std::string& dir) {
  PreviewRun result;
  std::vector<double> firsts, views;
  for (int run = 0; run < runs; ++run) {
    ::sync();
    const Measured m = Measure({self, "--preview", gerber, dir}, dir + "/preview.log", dir);
    result.Run.PeakKB = std::max(result.Run.PeakKB, m.PeakKB);
    result.Run.Status = m.Status;
    // The figures are the log's line of two numbers alone, among the progress rows.
    std::ifstream log(dir + "/preview.log");
    double first = 0.0, view = 0.0;
    bool found = false;
    for (std::string line; std::getline(log, line);) {
      int used = 0;
      if (std::sscanf(line.c_str(), "%lf %lf%n", &first, &view, &used) == 2 &&
          static_cast<std::size_t>(used) == line.size())
        found = true;
    }
    if (m.Status != 0 || !found) {
      result.Run.Status = m.Status == 0 ? 2 : m.Status;
      return result;
    }
    firsts.push_back(first);
    views.push_back(view);
  }
  std::sort(firsts.begin(), firsts.end());
  std::sort(views.begin(), views.end());
  result.First = firsts[firsts.size() / 2];
  result.View = views[views.size() / 2];
  return result;
}

/// The rows of one board's tables.
struct BoardTables {
  std::vector<std::string> Ps, Dxf, Bld, Gbr, Pictures, Preview;
};

double MB(std::uintmax_t bytes) { return static_cast<double>(bytes) / 1e6; }
double PeakMB(const Measured& m) { return static_cast<double>(m.PeakKB) / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
  using namespace kovran::bench;
  if (argc == 3 && std::strcmp(argv[1], "--baseline") == 0) return Baseline(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--write") == 0) return WriteBytes(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "--preview") == 0) return kovran::bench::RunPreview(argv[2], argv[3]);

  std::string sizeList = "100";
  std::vector<BoardKind> boards = {BoardKind::Standard};
  std::uint64_t seed = 1;
  std::string kovran = KOVRAN_BINARY;
  std::string keep;
  int runs = 3;
  std::set<std::string> formats(std::begin(kFormats), std::end(kFormats));
  bool usage = argc % 2 == 0;
  for (int i = 1; i + 1 < argc && !usage; i += 2) {
    const std::string option = argv[i];
    if (option == "--size")
      sizeList = argv[i + 1];
    else if (option == "--boards")
      usage = !ParseBoardKinds(argv[i + 1], boards);
    else if (option == "--seed")
      seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (option == "--kovran")
      kovran = argv[i + 1];
    else if (option == "--keep")
      keep = argv[i + 1];
    else if (option == "--runs")
      runs = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--formats")
      usage = !ParseFormats(argv[i + 1], formats);
    else
      usage = true;
  }
  if (usage) {
    std::fprintf(
        stderr,
        "usage: %s [--size MB[,MB...]] [--boards standard,serpentine,dcodes,arcs,incremental,extended] "
        "[--seed N] [--kovran PATH] [--keep DIR] [--runs N] [--formats ps,preview,dxf,bld,gbr,pictures]\n",
        argv[0]);
    return 1;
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
  }
  const std::string self = fs::canonical("/proc/self/exe").string();

  std::printf(
      "kovran_bench: seed %llu, kovran %s, every figure the median of %d runs alternating with the "
      "baseline\n",
      static_cast<unsigned long long>(seed), kovran.c_str(), runs);
  int failures = 0;
  for (const BoardKind board : boards) {
    std::ofstream(dir + "/BENCH.TOO", std::ios::binary) << ToolFileOf(board);
    BoardTables tables;
    char row[200];
    for (const double megabytes : Sizes(sizeList)) {
      const std::string gerber = dir + "/BENCH.GRB";
      GenerateBoard(board, gerber, static_cast<std::uint64_t>(megabytes * 1e6), seed);
      const double inputMB = MB(fs::file_size(gerber));
      const std::uint64_t statements = CountStatements(gerber);
      const std::vector<std::string> baseArgv = {self, "--baseline", gerber};

      // /O2: the TOOL file BENCH.TOO beside the board defines every aperture, so nothing is asked.
      const auto [base, conv] = MeasureAlternating(
          runs, baseArgv, {kovran, "/C=" + dir + "/BENCH.CFG", "/O2", gerber}, dir + "/BENCH.PS", dir);
      const double outputMB = fs::exists(dir + "/BENCH.PS") ? MB(fs::file_size(dir + "/BENCH.PS")) : 0.0;
      if (base.Status != 0 || conv.Status != 0 || outputMB == 0.0) {
        std::fprintf(stderr, "run failed: baseline %d, kovran %d (see %s)\n", base.Status, conv.Status,
                     dir.c_str());
        ++failures;
        keep = dir;
        continue;
      }
      const double baseRate = inputMB / base.Seconds;
      std::snprintf(row, sizeof row, "%8.1f %11llu %10.1f %12.1f %10.1f %11.1f %7.3f %10.1f", inputMB,
                    static_cast<unsigned long long>(statements), baseRate, PeakMB(base),
                    inputMB / conv.Seconds, PeakMB(conv), base.Seconds / conv.Seconds, outputMB);
      tables.Ps.emplace_back(row);

      // The same board previewed (F7): its first picture beside the whole PostScript
      // conversion, a further view (one drawing pass), the peak of the whole child.
      if (formats.count("preview") != 0) {
        const PreviewRun preview = RunPreviews(runs, self, gerber, dir);
        if (preview.Run.Status != 0) {
          std::fprintf(stderr, "preview failed: %d (see %s)\n", preview.Run.Status, dir.c_str());
          ++failures;
          keep = dir;
          continue;
        }
        std::snprintf(row, sizeof row, "%8.1f %9.3f %9.3f %8.3f %8.3f %12.1f", inputMB, preview.First,
                      conv.Seconds, preview.First / conv.Seconds, preview.View, PeakMB(preview.Run));
        tables.Preview.emplace_back(row);
      }

      // The same board to DXF (/KG), beside the time of writing as many bytes.
      if (formats.count("dxf") != 0) {
        const FormatRun dxf = RunFormat(runs, baseArgv, kovran, "/KG", "DXF", gerber, dir);
        if (dxf.Bytes == 0) {
          ++failures;
          keep = dir;
          continue;
        }
        const Measured& dxfRun = dxf.Runs.Conversion;
        const double writing = WriteSeconds(runs, self, dxf.Bytes, dir);
        std::snprintf(row, sizeof row, "%8.1f %10.1f %12.1f %7.3f %8.1f %15.1f %9.2f %8.2f", inputMB,
                      inputMB / dxfRun.Seconds, PeakMB(dxfRun), dxf.Runs.Base.Seconds / dxfRun.Seconds,
                      MB(dxf.Bytes),
                      static_cast<double>(dxf.Bytes) / static_cast<double>(statements == 0 ? 1 : statements),
                      writing, dxfRun.Seconds / writing);
        tables.Dxf.emplace_back(row);
      }

      // The same board to BLD (/KD). A drawing holds at most 55001 records of 37 bytes:
      // past that the conversion ends as aborted after the extent pass read the whole file.
      if (formats.count("bld") != 0) {
        const FormatRun bld = RunFormat(runs, baseArgv, kovran, "/KD", "BLD", gerber, dir);
        if (bld.Bytes == 0 && !bld.PastTheLimit) {
          ++failures;
          keep = dir;
          continue;
        }
        const Measured& bldRun = bld.Runs.Conversion;
        const std::string records = bld.PastTheLimit ? ">55001" : std::to_string(bld.Bytes / 37);
        std::snprintf(row, sizeof row, "%8.1f %10.1f %12.1f %7.3f %9s %6s", inputMB, inputMB / bldRun.Seconds,
                      PeakMB(bldRun), bld.Runs.Base.Seconds / bldRun.Seconds, records.c_str(),
                      bld.PastTheLimit ? "yes" : "no");
        tables.Bld.emplace_back(row);
      }

      // The same board to extended Gerber (/AX), against the PostScript page's time.
      if (formats.count("gbr") != 0) {
        const FormatRun gbr = RunFormat(runs, baseArgv, kovran, "/AX", "GBR", gerber, dir);
        if (gbr.Bytes == 0) {
          ++failures;
          keep = dir;
          continue;
        }
        const Measured& gbrRun = gbr.Runs.Conversion;
        std::snprintf(row, sizeof row, "%8.1f %10.1f %12.1f %7.3f %8.1f %9.3f", inputMB,
                      inputMB / gbrRun.Seconds, PeakMB(gbrRun), gbr.Runs.Base.Seconds / gbrRun.Seconds,
                      MB(gbr.Bytes), conv.Seconds / gbrRun.Seconds);
        tables.Gbr.emplace_back(row);
      }
      // The same board as pictures of its page (/AN, /AS, /AF).
      if (formats.count("pictures") != 0)
        for (const auto& [pictureSwitch, ext] : {std::pair{"/AN", "PNG"}, {"/AS", "SVG"}, {"/AF", "PDF"}}) {
          const FormatRun picture = RunFormat(runs, baseArgv, kovran, pictureSwitch, ext, gerber, dir);
          if (picture.Bytes == 0) {
            ++failures;
            keep = dir;
            continue;
          }
          const Measured& pictureRun = picture.Runs.Conversion;
          std::snprintf(row, sizeof row, "%8.1f %6s %10.1f %12.1f %7.3f %10.1f", inputMB, ext,
                        inputMB / pictureRun.Seconds, PeakMB(pictureRun),
                        picture.Runs.Base.Seconds / pictureRun.Seconds, MB(picture.Bytes));
          tables.Pictures.emplace_back(row);
        }
    }
    std::printf("\nboard %s\nPostScript:\n%8s %11s %10s %12s %10s %11s %7s %10s\n", BoardName(board),
                "input MB", "statements", "base MB/s", "base peak MB", "PS MB/s", "PS peak MB", "ratio",
                "PS MB");
    for (const std::string& line : tables.Ps) std::printf("%s\n", line.c_str());
    if (formats.count("dxf") != 0) {
      std::printf("DXF (/KG):\n%8s %10s %12s %7s %8s %15s %9s %8s\n", "input MB", "DXF MB/s", "DXF peak MB",
                  "ratio", "DXF MB", "DXF B/statement", "write s", "x write");
      for (const std::string& line : tables.Dxf) std::printf("%s\n", line.c_str());
    }
    if (formats.count("bld") != 0) {
      std::printf("BLD (/KD):\n%8s %10s %12s %7s %9s %6s\n", "input MB", "BLD MB/s", "BLD peak MB", "ratio",
                  "records", "limit");
      for (const std::string& line : tables.Bld) std::printf("%s\n", line.c_str());
    }
    if (formats.count("gbr") != 0) {
      std::printf("Gerber-X (/AX):\n%8s %10s %12s %7s %8s %9s\n", "input MB", "GBR MB/s", "GBR peak MB",
                  "ratio", "GBR MB", "x PS");
      for (const std::string& line : tables.Gbr) std::printf("%s\n", line.c_str());
    }
    if (formats.count("pictures") != 0) {
      std::printf("Pictures (/AN, /AS, /AF):\n%8s %6s %10s %12s %7s %10s\n", "input MB", "format", "MB/s",
                  "peak MB", "ratio", "output MB");
      for (const std::string& line : tables.Pictures) std::printf("%s\n", line.c_str());
    }
    if (formats.count("preview") != 0) {
      std::printf("Preview (F7, 156 x 84 dots):\n%8s %9s %9s %8s %8s %12s\n", "input MB", "first s", "PS s",
                  "x PS", "view s", "preview peak MB");
      for (const std::string& line : tables.Preview) std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);
  }
  if (keep.empty()) fs::remove_all(dir);
  return failures == 0 ? 0 : 1;
}
