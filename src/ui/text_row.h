// One row of a window's inner area as character cells, and the UTF-8 character counts
// that window texts are measured in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kovran {

/// Characters of a UTF-8 text: every byte that does not continue a sequence starts
/// one, so malformed text is still counted and cut without reading past its end.
std::size_t CharCount(std::string_view text);
/// The first `count` characters of `text` (all of it when shorter).
std::string_view FirstChars(std::string_view text, std::size_t count);

/// Cells of columns 1..Width, blank until written; each cell holds one UTF-8 character.
class TextRow {
 public:
  explicit TextRow(int width);

  /// Copies `text` into the cells from column X on; characters beyond the last
  /// column, and columns below 1, are dropped.
  void Put(int x, std::string_view text);
  /// Columns 1..Width joined; trailing blanks removed.
  std::string Trimmed() const;

 private:
  std::vector<std::string> cells_;
};

}  // namespace kovran
