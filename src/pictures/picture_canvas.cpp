#include "pictures/picture_canvas.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "files/text_file.h"

namespace kovran {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerMm = 72.0 / kMmPerInch;

/// The output stream of a surface: the bytes go to the output file, whose failure (shown
/// by the file itself) stops the surface.
cairo_status_t WriteToOutput(void* closure, const unsigned char* data, unsigned int length) {
  auto* output = static_cast<TTextFile*>(closure);
  output->WriteBytes(std::string_view(reinterpret_cast<const char*>(data), length));
  return output->Failed() ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

int Pixels(double mm, double dpi) {
  return std::max(1, static_cast<int>(std::lround(mm / kMmPerInch * dpi)));
}

}  // namespace

double PngDpi(double widthMm, double heightMm) {
  const double widthIn = widthMm / kMmPerInch;
  const double heightIn = heightMm / kMmPerInch;
  const double dpi = std::min({kPngDpi, std::floor(kMaxPngSide / std::max(widthIn, heightIn)),
                               std::floor(std::sqrt(kMaxPngPixels / (widthIn * heightIn)))});
  return std::max(dpi, 1.0);
}

PictureCanvas::PictureCanvas(PictureFormat format, const PicturePage& page, TTextFile& output,
                             std::string_view title)
    : format_(format), output_(output) {
  const double widthPt = page.WidthMm * kPointsPerMm;
  const double heightPt = page.HeightMm * kPointsPerMm;
  switch (format) {
    case PictureFormat::Png: {
      dpi_ = PngDpi(page.WidthMm, page.HeightMm);
      // The image's alpha is the picture: opaque where the artwork is black.
      surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, Pixels(page.WidthMm, dpi_),
                                            Pixels(page.HeightMm, dpi_));
      break;
    }
    case PictureFormat::Svg:
      surface_ = cairo_svg_surface_create_for_stream(WriteToOutput, &output_, widthPt, heightPt);
      cairo_svg_surface_set_document_unit(surface_, CAIRO_SVG_UNIT_PT);
      break;
    case PictureFormat::Pdf:
      surface_ = cairo_pdf_surface_create_for_stream(WriteToOutput, &output_, widthPt, heightPt);
      cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, std::string(title).c_str());
      cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "kovran");
      break;
  }
  cr_ = cairo_create(surface_);
  // A pixel is black when the artwork covers its centre, as on film: no grey edges.
  if (format_ == PictureFormat::Png) cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  black_ = cairo_pattern_create_rgb(0.0, 0.0, 0.0);
  // On an image whose alpha is the picture, white is an empty pixel, put in place of
  // what lies there.
  const bool image = format_ == PictureFormat::Png;
  white_ = image ? cairo_pattern_create_rgba(0.0, 0.0, 0.0, 0.0) : cairo_pattern_create_rgb(1.0, 1.0, 1.0);
  ink_ = {black_, CAIRO_OPERATOR_OVER};
  film_ = {white_, image ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER};
  PaintPage(page);
  SetDrawingMatrix(cr_, page, format_ == PictureFormat::Png ? dpi_ / kMmPerInch : kPointsPerMm);
}

PictureCanvas::~PictureCanvas() {
  cairo_pattern_destroy(black_);
  cairo_pattern_destroy(white_);
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void PictureCanvas::PaintPage(const PicturePage& page) {
  // An image starts out as white paper; a vector page is painted white, so that every
  // reader shows the same paper.
  if (format_ != PictureFormat::Png) {
    cairo_set_source(cr_, white_);
    cairo_paint(cr_);
  }
  if (!page.Inverse) return;
  SetDrawingMatrix(cr_, page, format_ == PictureFormat::Png ? dpi_ / kMmPerInch : kPointsPerMm);
  cairo_rectangle(cr_, page.BoxLeft, page.BoxBottom, page.BoxWidth, page.BoxHeight);
  if (format_ == PictureFormat::Png) {
    // The image's opaque pixels are white here, so that the artwork is still painted
    // over what lies beneath and only the holes and clear polarity replace it: the
    // paper is painted, the box emptied.
    opaqueIsWhite_ = true;
    cairo_paint(cr_);
    cairo_set_source(cr_, film_.Pattern);
    cairo_set_operator(cr_, film_.Operator);
    cairo_fill(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    return;
  }
  cairo_set_source(cr_, black_);
  cairo_fill(cr_);
  // White artwork on the box, the holes black.
  ink_ = {white_, CAIRO_OPERATOR_OVER};
  film_ = {black_, CAIRO_OPERATOR_OVER};
}

PaintSources PictureCanvas::Sources() const { return {ink_, ink_, film_}; }

cairo_status_t PictureCanvas::Status() const {
  const cairo_status_t status = cairo_status(cr_);
  return status != CAIRO_STATUS_SUCCESS ? status : cairo_surface_status(surface_);
}

cairo_status_t PictureCanvas::Finish() {
  if (Status() != CAIRO_STATUS_SUCCESS) return Status();
  if (format_ != PictureFormat::Png) {
    cairo_surface_finish(surface_);
    return Status();
  }
  cairo_surface_flush(surface_);
  if (!opaqueIsWhite_) return WritePng();
  return WritePngAsItStands();
}

cairo_status_t PictureCanvas::WritePng() {
  // Grey is written as the alpha stands, opaque as white: the artwork's pixels are turned black.
  unsigned char* data = cairo_image_surface_get_data(surface_);
  const std::size_t bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(surface_)) *
                            static_cast<std::size_t>(cairo_image_surface_get_height(surface_));
  for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<unsigned char>(~data[i]);
  cairo_surface_mark_dirty(surface_);
  return WritePngAsItStands();
}

cairo_status_t PictureCanvas::WritePngAsItStands() {
  const cairo_status_t written = cairo_surface_write_to_png_stream(surface_, WriteToOutput, &output_);
  return written != CAIRO_STATUS_SUCCESS ? written : Status();
}

}  // namespace kovran
