/*
 * Renders a Gerber file with gerbv into a grey picture, and judges whether two such pictures show
 * the same artwork. RenderGerber runs the program, lays its PNG on white through cairo and reduces
 * it to one byte per pixel. EdgesDifferBeyond takes the dark box of both pictures, derives a shift
 * from their corners and lets Mismatches search in both directions for nearly equal shifts. A grey
 * value below 128 counts as dark throughout.
 */
#include "gerbv_render.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kovran::test {

namespace {

struct Box {
  // Both corners are inclusive. The start values let the first dark pixel win every min and max,
  // and X1 stays -1 when there is none.
  int X0 = INT_MAX, Y0 = INT_MAX, X1 = -1, Y1 = -1;
};

// A place outside the picture counts as light, so callers may look past the edges.
bool Dark(const GrayPage& p, int x, int y) {
  return x >= 0 && y >= 0 && x < p.Width && y < p.Height &&
         p.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.Width) +
                  static_cast<std::size_t>(x)] < 128;
}

Box DarkPixelBox(const GrayPage& p) {
  Box box;
  const auto dark = [](std::uint8_t v) { return v < 128; };
  for (int y = 0; y < p.Height; ++y) {
    const auto row = p.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * p.Width;
    const auto first = std::find_if(row, row + p.Width, dark);
    if (first == row + p.Width) continue;
    // base() points one past the pixel found, hence the - 1 below: with dark pixels 3 to 7 it
    // gives 8, and X1 becomes 7.
    const auto last =
        std::find_if(std::make_reverse_iterator(row + p.Width), std::make_reverse_iterator(row), dark);
    box.X0 = std::min(box.X0, static_cast<int>(first - row));
    box.X1 = std::max(box.X1, static_cast<int>(last.base() - row) - 1);
    box.Y0 = std::min(box.Y0, y);
    box.Y1 = y;
  }
  return box;
}

/// Pixels of A (inside its box) whose colour has no match in B, shifted by (DX, DY),
/// within `pixels`; the first one's place in `where` (A is the first picture or not).
long Mismatches(const GrayPage& a, const Box& box, const GrayPage& b, int dx, int dy, int pixels, bool first,
                std::string* where) {
  long count = 0;
  for (int y = box.Y0 - pixels; y <= box.Y1 + pixels; ++y) {
    for (int x = box.X0 - pixels; x <= box.X1 + pixels; ++x) {
      const bool dark = Dark(a, x, y);
      if (Dark(b, x + dx, y + dy) == dark) continue;
      bool matched = false;
      // With `pixels` 2 this looks at up to 25 places. An edge moved by 2 pixels still finds its
      // colour, one moved by 3 does not.
      for (int ny = -pixels; ny <= pixels && !matched; ++ny)
        for (int nx = -pixels; nx <= pixels && !matched; ++nx)
          matched = Dark(b, x + dx + nx, y + dy + ny) == dark;
      if (matched) continue;
      if (count++ == 0 && where != nullptr) {
        const double mm = 25.4 / a.Dpi;
        char text[120];
        std::snprintf(
            text, sizeof text, "%s in the %s picture at %.2f, %.2f mm from the artwork's lower left",
            dark ? "dark" : "light", first ? "first" : "second", (x - box.X0) * mm, (box.Y1 - y) * mm);
        *where = text;
      }
    }
  }
  return count;
}

}  // namespace

GerbvResult RenderGerber(const std::string& gerberFile, int dpi) {
  TempDir out;
  SubprocessRun run;
  run.Program = "/usr/bin/gerbv";
  run.Args = {"-x",
              "png",
              "-D",
              std::to_string(dpi),
              "--background=#FFFFFF",
              "--foreground=#000000FF",
              "-o",
              out.File("out.png"),
              gerberFile};
  const SubprocessResult ran = RunSubprocess(run);
  GerbvResult result;
  result.ExitCode = ran.ExitCode;
  result.Log = ran.Stdout + ran.Stderr;
  // For a missing or unreadable file cairo returns an error surface, not null, so the status tells
  // and the surface is destroyed either way.
  cairo_surface_t* png = cairo_image_surface_create_from_png(out.File("out.png").c_str());
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
    // Drawn onto white, so that a transparent pixel reads as the background.
    const int w = cairo_image_surface_get_width(png);
    const int h = cairo_image_surface_get_height(png);
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(rgb);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(rgb);
    const unsigned char* data = cairo_image_surface_get_data(rgb);
    const int stride = cairo_image_surface_get_stride(rgb);
    result.Picture.Width = w;
    result.Picture.Height = h;
    result.Picture.Dpi = dpi;
    result.Picture.Pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
      // The stride is in bytes and may exceed the row's pixels, so the row is found before the
      // cast.
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < w; ++x) {
        const std::uint32_t p = row[x];
        // The weights add up to 100, so white stays 255; pure red gives 76, which is dark.
        const unsigned grey = (((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11) / 100;
        result.Picture
            .Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
            static_cast<std::uint8_t>(grey);
      }
    }
    cairo_surface_destroy(rgb);
  } else {
    // The added text also makes Clean() false when gerbv ended with 0.
    result.Log += "\n(no picture)";
  }
  cairo_surface_destroy(png);
  return result;
}

std::string EdgesDifferBeyond(const GrayPage& a, const GrayPage& b, int pixels) {
  const Box boxA = DarkPixelBox(a);
  const Box boxB = DarkPixelBox(b);
  if (boxA.X1 < 0 || boxB.X1 < 0) return "a picture without artwork";
  std::string best;
  long fewest = -1;
  // The boxes laid over each other first, then shifted by a pixel each way.
  constexpr int kShifts[9][2] = {{0, 0}, {1, 0},  {-1, 0}, {0, 1},  {0, -1},
                                 {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (const auto& shift : kShifts) {
    // With left edges at 100 in A and 103 in B, and a shift of 1, dx is 4: A's column 100 meets
    // B's 104.
    const int dx = boxB.X0 - boxA.X0 + shift[0];
    const int dy = boxB.Y0 - boxA.Y0 + shift[1];
    std::string where;
    // The second pass is needed because a speck only in B passes the first: A's light pixels find
    // light beside it.
    const long count = Mismatches(a, boxA, b, dx, dy, pixels, true, &where) +
                       Mismatches(b, boxB, a, -dx, -dy, pixels, false, where.empty() ? &where : nullptr);
    if (count == 0) return "";
    // On a tie the earlier shift is kept.
    if (fewest < 0 || count < fewest) {
      fewest = count;
      best = std::to_string(count) + " pixels, the first " + where;
    }
  }
  return best;
}

}  // namespace kovran::test
