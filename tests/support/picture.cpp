/*
 * Turns PNG files into one-flag-per-pixel pictures and back into colour PNGs, and finds, cuts and
 * flips the dark part of a picture. LoadPng flattens the image over white, thresholds each pixel
 * and sets the dark ones on an all-light Bitmap. Cutting goes through DarkBox and Cut, which carry
 * Left and Top along so that a part keeps its place on the canvas.
 */
#include "support/picture.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace kovran::test {

namespace {

// The luminance weights in thousandths; a dark pixel lies below half of 255.
constexpr std::uint32_t kDarkBelow = 128 * 1000;

// The weights add up to 1000, so a grey of 127 gives 127000 and is dark, while 128 gives 128000
// and is light. Whole numbers keep the limit exact.
bool DarkRgb(std::uint32_t rgb) {
  const std::uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return 299 * r + 587 * g + 114 * b < kDarkBelow;
}

}  // namespace

Bitmap Bitmap::Light(int width, int height, double dpi) {
  Bitmap picture;
  // A negative size becomes 0, so the product below cannot wrap to a huge allocation.
  picture.Width = std::max(width, 0);
  picture.Height = std::max(height, 0);
  picture.Dpi = dpi;
  picture.Dark.assign(static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height), 0);
  return picture;
}

void Bitmap::Set(int x, int y, bool dark) {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return;
  Dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x)] =
      dark ? 1 : 0;
}

long Bitmap::DarkPixels() const { return static_cast<long>(std::count(Dark.begin(), Dark.end(), 1)); }

PixelBox Bitmap::DarkBox() const {
  // Starts inside out, so the first dark row replaces every edge; with no dark pixel it stays
  // empty.
  PixelBox box{Width, Height, 0, 0};
  for (int y = 0; y < Height; ++y) {
    const std::uint8_t* row = Dark.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Width);
    const std::uint8_t* first = std::find(row, row + Width, 1);
    if (first == row + Width) continue;
    // Searches from the right end; base() points one past the pixel found, which is the exclusive
    // edge. In "..##." first is 2 and last is 4.
    const std::uint8_t* last =
        std::find(std::make_reverse_iterator(row + Width), std::make_reverse_iterator(row), 1).base();
    box.X0 = std::min(box.X0, static_cast<int>(first - row));
    box.X1 = std::max(box.X1, static_cast<int>(last - row));
    box.Y0 = std::min(box.Y0, y);
    // Rows are visited downwards, so the last dark row leaves the final value.
    box.Y1 = y + 1;
  }
  // An empty result is always all zeros, not the inside-out start values.
  return box.Empty() ? PixelBox{} : box;
}

// The far edges are clamped from the near ones up, so a box outside the picture gives an empty
// part, not a negative size. On a picture 10 wide, X 3 to 20 becomes 3 to 10 and Left grows by 3.
Bitmap Bitmap::Cut(const PixelBox& box) const {
  const int x0 = std::clamp(box.X0, 0, Width), x1 = std::clamp(box.X1, x0, Width);
  const int y0 = std::clamp(box.Y0, 0, Height), y1 = std::clamp(box.Y1, y0, Height);
  Bitmap part = Light(x1 - x0, y1 - y0, Dpi);
  part.Left = Left + x0;
  part.Top = Top + y0;
  for (int y = y0; y < y1; ++y) {
    const auto from = Dark.begin() + static_cast<std::ptrdiff_t>(y) * Width;
    std::copy(from + x0, from + x1, part.Dark.begin() + static_cast<std::ptrdiff_t>(y - y0) * part.Width);
  }
  return part;
}

Bitmap Bitmap::InverseArtwork() const {
  // The cut must come before the flip: light paper around the background would otherwise turn dark
  // and count as artwork.
  Bitmap artwork = CutToDark();
  for (std::uint8_t& pixel : artwork.Dark) pixel = pixel ? 0 : 1;
  return artwork;
}

std::string Bitmap::Text() const {
  std::string text;
  text.reserve(static_cast<std::size_t>(Width + 1) * static_cast<std::size_t>(Height));
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) text += DarkAt(x, y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

PngLoad LoadPng(const std::string& path, double dpi) {
  PngLoad load;
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    load.Error = path + ": " + cairo_status_to_string(cairo_surface_status(png));
    // Cairo returns an error surface rather than null, and it is released like any other.
    cairo_surface_destroy(png);
    return load;
  }
  // Whatever the PNG's format, painted over white into 0xRRGGBB words.
  const int width = cairo_image_surface_get_width(png), height = cairo_image_surface_get_height(png);
  // RGB24 keeps each pixel in a native-endian 32-bit word with the top byte unused, which is why
  // whole words are copied out below and DarkRgb masks the channels.
  cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(flat);
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_paint(cr);
  cairo_set_source_surface(cr, png, 0.0, 0.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Pending drawing must reach the memory before the pixels are read directly.
  cairo_surface_flush(flat);
  if (cairo_surface_status(flat) != CAIRO_STATUS_SUCCESS) {
    load.Error = path + ": " + cairo_status_to_string(cairo_surface_status(flat));
  } else {
    load.Picture = Bitmap::Light(width, height, dpi);
    const unsigned char* data = cairo_image_surface_get_data(flat);
    // Rows may be padded, so they are stepped by the stride and not by 4 * width.
    const int stride = cairo_image_surface_get_stride(flat);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        std::uint32_t rgb;
        std::memcpy(&rgb, data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, sizeof rgb);
        if (DarkRgb(rgb)) load.Picture.Set(x, y, true);
      }
    }
  }
  cairo_surface_destroy(flat);
  cairo_surface_destroy(png);
  return load;
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels) {
  // The row copies below read width * height words, so a vector of another size is refused first.
  if (width <= 0 || height <= 0 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (written) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
      std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride,
                  pixels.data() + static_cast<std::ptrdiff_t>(y) * width,
                  static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    // Tells cairo that the pixels were changed behind its back, before it reads them for the PNG.
    cairo_surface_mark_dirty(surface);
    written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  }
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace kovran::test
