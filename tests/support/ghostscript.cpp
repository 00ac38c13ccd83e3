/*
 * Renders a PostScript file with Ghostscript into gray page images and measures the first one in
 * millimetres. RenderPostScript counts the page files, and ReadPgm loads page 1 into a GrayPage,
 * whose methods then answer questions about dark and light areas. Pixel rows run down from the top
 * while the millimetre coordinates start at the bottom left corner, so the methods that take or
 * return millimetres flip y.
 */
#include "support/ghostscript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kovran::test {

namespace {

/// Reads a binary PGM (P5, maxval 255): header words separated by blanks, comments
/// from "#" to the line end, one blank after the last word, then the pixels, read
/// straight into the page (a page at 1200 dpi holds some hundred million of them).
bool ReadPgm(const std::string& path, GrayPage& page) {
  std::ifstream in(path, std::ios::binary);
  auto word = [&]() -> std::string {
    std::string text;
    int c = in.get();
    for (;;) {
      while (c != EOF && std::isspace(c)) c = in.get();
      if (c != '#') break;
      while (c != EOF && c != '\n') c = in.get();
    }
    while (c != EOF && !std::isspace(c)) text += static_cast<char>(c), c = in.get();
    return text;  // the blank after the word is taken
  };
  if (word() != "P5") return false;
  const std::string width = word(), height = word();
  // At most six digits each keeps std::stoi from overflowing, and the digit check rules out signs
  // and other text.
  if (width.empty() || height.empty() || width.size() > 6 || height.size() > 6 ||
      width.find_first_not_of("0123456789") != std::string::npos ||
      height.find_first_not_of("0123456789") != std::string::npos)
    return false;
  page.Width = std::stoi(width);
  page.Height = std::stoi(height);
  if (word() != "255") return false;
  page.Pixels.resize(static_cast<std::size_t>(page.Width) * static_cast<std::size_t>(page.Height));
  in.read(reinterpret_cast<char*>(page.Pixels.data()), static_cast<std::streamsize>(page.Pixels.size()));
  // A file shorter than its header promises is refused, not left with blank rows.
  return in.gcount() == static_cast<std::streamsize>(page.Pixels.size());
}

// Must match the page-%03d.pgm pattern given to Ghostscript, which numbers pages from 1:
// page-001.pgm is the first.
std::string PageName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "page-%03d.pgm", n);
  return name;
}

/// The box of the dark (or light) pixels whose centres lie in the region (mm).
MmBox BoxOf(const GrayPage& page, bool dark, double rx0, double ry0, double rx1, double ry1) {
  // The box starts inside out, so the first matching pixel sets all four sides, and x1 still at -1
  // means that none matched.
  int x0 = page.Width, y0 = page.Height, x1 = -1, y1 = -1;
  const double mm = 25.4 / page.Dpi;
  for (int y = 0; y < page.Height; ++y) {
    // At 254 dpi a pixel is 0.1 mm, so on a page 100 pixels high row 0 has its centre at 99.5 *
    // 0.1 = 9.95 mm.
    const double cy = (page.Height - y - 0.5) * mm;
    if (cy < ry0 || cy > ry1) continue;
    const std::uint8_t* row = page.Pixels.data() + static_cast<std::size_t>(y) * page.Width;
    for (int x = 0; x < page.Width; ++x) {
      const double cx = (x + 0.5) * mm;
      if (cx < rx0 || cx > rx1 || (row[x] < GrayPage::kDarkBelow) != dark) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  MmBox box;
  if (x1 < 0) return box;
  box.Empty = false;
  // The sides are the outer edges of the pixels, not their centres: column 10 alone at 254 dpi
  // spans 1.0 to 1.1 mm. The box can therefore reach half a pixel beyond the region asked for.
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
  // Points off the page count as light, and the negated form also turns away NaN. A y of exactly 0
  // gives py equal to Height and so is off the page, while an x of 0 falls in column 0.
  if (!(px >= 0.0 && py >= 0.0 && px < Width && py < Height)) return false;
  const std::size_t index =
      static_cast<std::size_t>(py) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(px);
  return Pixels[index] < kDarkBelow;
}

// A pixel counts when its centre lies in the region, borders included, so two regions sharing a
// border through pixel centres both count those pixels.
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

Bitmap GrayPage::DarkPicture() const {
  // X1 and Y1 lie one past the last dark pixel. Rows are visited downwards, so Y1 needs no
  // maximum.
  PixelBox box{Width, Height, 0, 0};
  for (int y = 0; y < Height; ++y) {
    const std::uint8_t* row = Pixels.data() + static_cast<std::size_t>(y) * Width;
    for (int x = 0; x < Width; ++x) {
      if (row[x] >= kDarkBelow) continue;
      box.X0 = std::min(box.X0, x), box.X1 = std::max(box.X1, x + 1);
      box.Y0 = std::min(box.Y0, y), box.Y1 = y + 1;
    }
  }
  if (box.Empty()) return Bitmap::Light(0, 0, Dpi);
  Bitmap picture = Bitmap::Light(box.Width(), box.Height(), Dpi);
  // Left and Top keep where the cropped picture sat on the page, in pixels from its top left
  // corner.
  picture.Left = box.X0;
  picture.Top = box.Y0;
  for (int y = box.Y0; y < box.Y1; ++y) {
    const std::uint8_t* row = Pixels.data() + static_cast<std::size_t>(y) * Width;
    for (int x = box.X0; x < box.X1; ++x) picture.Set(x - box.X0, y - box.Y0, row[x] < kDarkBelow);
  }
  return picture;
}

// The search is case-sensitive, hence both spellings. An unreadable image fails through Pages,
// which RenderPostScript then sets to 0.
bool GsResult::Clean() const {
  return ExitCode == 0 && Pages == 1 && Log.find("Error") == std::string::npos &&
         Log.find("error") == std::string::npos;
}

GsResult RenderPostScript(const std::string& psFile, int dpi, const std::vector<std::string>& extraArgs) {
  TempDir out;
  SubprocessRun run;
  run.Program = "/usr/bin/gs";
  // GraphicsAlphaBits=4 smooths the edges into grays, which is why the pixels are judged against
  // kDarkBelow and not compared with black.
  run.Args = {"-q",
              "-dSAFER",
              "-dBATCH",
              "-dNOPAUSE",
              "-sDEVICE=pgmraw",
              "-dGraphicsAlphaBits=4",
              "-r" + std::to_string(dpi),
              "-sOutputFile=" + out.File("page-%03d.pgm")};
  // Ghostscript handles its arguments in order, so the extra options must come before the file
  // they are to affect.
  for (const std::string& arg : extraArgs) run.Args.push_back(arg);
  run.Args.push_back(psFile);
  SubprocessResult ran = RunSubprocess(run);

  GsResult result;
  result.ExitCode = ran.ExitCode;
  result.Log = ran.Stdout + ran.Stderr;
  while (std::filesystem::exists(out.File(PageName(result.Pages + 1)))) ++result.Pages;
  // Set even when no page was written, since the millimetre methods divide by it.
  result.Page.Dpi = dpi;
  if (result.Pages > 0 && !ReadPgm(out.File(PageName(1)), result.Page)) {
    result.Log += "\n(unreadable page image)";
    result.Pages = 0;
  }
  return result;
}

}  // namespace kovran::test
