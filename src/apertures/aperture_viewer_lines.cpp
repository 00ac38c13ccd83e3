/*
 * Turns an aperture table file into display lines, record by record and without building a table.
 * ReadViewerLines starts with the header, then decodes each 27-byte block and formats it with
 * ViewerLine. A failure to open or read becomes a last line of text, so the caller gets at least
 * the header.
 */
#include "apertures/aperture_viewer_lines.h"

#include <cstdio>

#include "apertures/aperture_list_line.h"
#include "core/short_string.h"
#include "platform/os/regular_file.h"

namespace kovran {

namespace {

constexpr std::size_t kViewerNameLength = 4;

}  // namespace

std::string ViewerHeaderLine(std::uint16_t apertureUnit) {
  return std::string(" D-Code:  Horizontal   Vertikal   Form    Größen:") +
         (apertureUnit == 1 ? "mil" : "mm");
}

std::string ViewerLine(const TAperture& rec, std::uint16_t apertureUnit) {
  // The cut keeps the columns in place: D1234 shows as D123.
  std::string line = " " + Cut(rec.Name.Str(), kViewerNameLength) + "  :";
  if (IsUndefined(rec)) return line + "           - undefiniert -";
  line += " " + ApertureSizeText(rec.SizeX, apertureUnit);
  line += HasSizeY(rec.Shape) ? "   *   " + ApertureSizeText(rec.SizeY, apertureUnit) : std::string(13, ' ');
  // The list text brings two of the six blanks before the shape word.
  line += "    ";
  line += ShapeListText(rec.Shape);
  return line;
}

std::vector<std::string> ReadViewerLines(std::string_view fileName, std::uint16_t apertureUnit) {
  std::vector<std::string> lines{ViewerHeaderLine(apertureUnit)};
  const std::string errorLine = std::string(kViewerReadError) + std::string(fileName);
  std::FILE* file = nullptr;
  // A name with an embedded NUL would end there as a C string and could open a different file, so
  // it counts as unreadable.
  if (fileName.find('\0') == std::string_view::npos) file = OpenRegularStream(std::string(fileName));
  if (file == nullptr) {
    lines.push_back(errorLine);
    return lines;
  }
  while (lines.size() < kViewerLineLimit) {
    TAperture::Record bytes{};
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    if (got == 0 && std::ferror(file) == 0) break;  // the end of the file
    // Covers a read error as well as a trailing fragment: a file of 30 bytes gives one record,
    // then the error line.
    if (got != bytes.size()) {
      lines.push_back(errorLine);
      break;
    }
    lines.push_back(ViewerLine(TAperture::Decode(bytes), apertureUnit));
  }
  std::fclose(file);
  return lines;
}

}  // namespace kovran
