#include "support/ghostscript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kovran::test {

namespace {

constexpr std::uint8_t kDarkBelow = 128;

/// Reads a binary PGM (P5, maxval 255): header words separated by blanks, comments
/// from "#" to the line end, one blank after the last word, then the pixels.
bool ReadPgm(const std::string& bytes, GrayPage& page) {
  std::size_t pos = 0;
  auto word = [&]() -> std::string {
    for (;;) {
      while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
      if (pos < bytes.size() && bytes[pos] == '#') {
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
        continue;
      }
      break;
    }
    std::size_t start = pos;
    while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
    return bytes.substr(start, pos - start);
  };
  if (word() != "P5") return false;
  page.Width = std::stoi(word());
  page.Height = std::stoi(word());
  if (word() != "255") return false;
  ++pos;
  const std::size_t size = static_cast<std::size_t>(page.Width) * static_cast<std::size_t>(page.Height);
  if (bytes.size() < pos + size) return false;
  page.Pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                     bytes.begin() + static_cast<std::ptrdiff_t>(pos + size));
  return true;
}

std::string PageName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "page-%03d.pgm", n);
  return name;
}

/// The box of the dark (or light) pixels whose centres lie in the region (mm).
MmBox BoxOf(const GrayPage& page, bool dark, double rx0, double ry0, double rx1, double ry1) {
  int x0 = page.Width, y0 = page.Height, x1 = -1, y1 = -1;
  const double mm = 25.4 / page.Dpi;
  for (int y = 0; y < page.Height; ++y) {
    const double cy = (page.Height - y - 0.5) * mm;
    if (cy < ry0 || cy > ry1) continue;
    const std::uint8_t* row = page.Pixels.data() + static_cast<std::size_t>(y) * page.Width;
    for (int x = 0; x < page.Width; ++x) {
      const double cx = (x + 0.5) * mm;
      if (cx < rx0 || cx > rx1 || (row[x] < kDarkBelow) != dark) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  MmBox box;
  if (x1 < 0) return box;
  box.Empty = false;
  box.X0 = x0 * mm;
  box.X1 = (x1 + 1) * mm;
  box.Y0 = (page.Height - 1 - y1) * mm;
  box.Y1 = (page.Height - y0) * mm;
  return box;
}

}  // namespace

bool GrayPage::DarkAt(double xMm, double yMm) const {
  const double px = xMm / 25.4 * Dpi;
  const double py = Height - yMm / 25.4 * Dpi;
  if (!(px >= 0.0 && py >= 0.0 && px < Width && py < Height)) return false;
  const std::size_t index =
      static_cast<std::size_t>(py) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(px);
  return Pixels[index] < kDarkBelow;
}

long GrayPage::DarkPixelsIn(double x0, double y0, double x1, double y1) const {
  long count = 0;
  const double mm = 25.4 / Dpi;
  for (int y = 0; y < Height; ++y) {
    const double cy = (Height - y - 0.5) * mm;
    if (cy < y0 || cy > y1) continue;
    const std::uint8_t* row = Pixels.data() + static_cast<std::size_t>(y) * Width;
    for (int x = 0; x < Width; ++x) {
      const double cx = (x + 0.5) * mm;
      if (cx >= x0 && cx <= x1 && row[x] < kDarkBelow) ++count;
    }
  }
  return count;
}

MmBox GrayPage::DarkBox() const { return BoxOf(*this, true, 0.0, 0.0, WidthMm(), HeightMm()); }
MmBox GrayPage::LightBox() const { return BoxOf(*this, false, 0.0, 0.0, WidthMm(), HeightMm()); }
MmBox GrayPage::LightBoxIn(double x0, double y0, double x1, double y1) const {
  return BoxOf(*this, false, x0, y0, x1, y1);
}

bool GsResult::Clean() const {
  return ExitCode == 0 && Pages == 1 && Log.find("Error") == std::string::npos &&
         Log.find("error") == std::string::npos;
}

GsResult RenderPostScript(const std::string& psFile, int dpi, const std::vector<std::string>& extraArgs) {
  TempDir out;
  SubprocessRun run;
  run.Program = "/usr/bin/gs";
  run.Args = {"-q",
              "-dSAFER",
              "-dBATCH",
              "-dNOPAUSE",
              "-sDEVICE=pgmraw",
              "-dGraphicsAlphaBits=4",
              "-r" + std::to_string(dpi),
              "-sOutputFile=" + out.File("page-%03d.pgm")};
  for (const std::string& arg : extraArgs) run.Args.push_back(arg);
  run.Args.push_back(psFile);
  SubprocessResult ran = RunSubprocess(run);

  GsResult result;
  result.ExitCode = ran.ExitCode;
  result.Log = ran.Stdout + ran.Stderr;
  while (std::filesystem::exists(out.File(PageName(result.Pages + 1)))) ++result.Pages;
  result.Page.Dpi = dpi;
  if (result.Pages > 0 && !ReadPgm(out.Read(PageName(1)), result.Page)) {
    result.Log += "\n(unreadable page image)";
    result.Pages = 0;
  }
  return result;
}

}  // namespace kovran::test
