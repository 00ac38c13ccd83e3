// A monochrome picture for comparisons (dark ink on light paper), read from and
// written to PNG files through cairo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kovran::test {

/// A rectangle of pixels, X1 and Y1 exclusive.
struct PixelBox {
  int X0 = 0;
  int Y0 = 0;
  int X1 = 0;
  int Y1 = 0;
  bool Empty() const { return X1 <= X0 || Y1 <= Y0; }
  int Width() const { return X1 - X0; }
  int Height() const { return Y1 - Y0; }
};

/// One flag per pixel, row 0 at the top; outside its rectangle a picture is light.
/// Left and Top place pixel (0, 0) on the canvas the picture was rendered on, so a
/// picture cut out of a page still knows where it lay.
struct Bitmap {
  int Width = 0;
  int Height = 0;
  double Dpi = 0.0;
  int Left = 0;
  int Top = 0;
  std::vector<std::uint8_t> Dark;  // Width * Height flags, 1 = dark

  /// An all-light picture of W x H pixels.
  static Bitmap Light(int width, int height, double dpi);

  bool DarkAt(int x, int y) const {
    return x >= 0 && y >= 0 && x < Width && y < Height &&
           Dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                static_cast<std::size_t>(x)] != 0;
  }
  void Set(int x, int y, bool dark);
  long DarkPixels() const;
  /// The smallest box holding every dark pixel; empty when there is none.
  PixelBox DarkBox() const;
  /// The part inside the box (clipped to the picture), placed where it lay.
  Bitmap Cut(const PixelBox& box) const;
  /// Cut to the box of its dark pixels.
  Bitmap CutToDark() const { return Cut(DarkBox()); }
  /// The artwork of an inverse page: the dark background's box, every pixel in it
  /// flipped, so the light artwork becomes dark and the background light.
  Bitmap InverseArtwork() const;
  /// The picture as text, "#" dark and "." light, one line per row (small pictures in
  /// test messages).
  std::string Text() const;
};

/// A PNG read as a Bitmap: a pixel is dark when its luminance (0.299 R + 0.587 G +
/// 0.114 B) is below half, transparency counting as white paper underneath. A PNG
/// carries no trustworthy resolution, so the caller names the one it was made at.
struct PngLoad {
  Bitmap Picture;
  std::string Error;  // empty when the file was read
  bool Ok() const { return Error.empty(); }
};
PngLoad LoadPng(const std::string& path, double dpi);

/// Writes W x H pixels of 0xRRGGBB as an opaque PNG; false when that failed.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels);

}  // namespace kovran::test
