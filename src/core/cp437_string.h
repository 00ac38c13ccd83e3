// The string[N] field of code page 437 text in the stored records, seen as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/cp437.h"
#include "core/short_string.h"

namespace kovran {

/// A string[N] field whose N bytes are code page 437 characters: the text is UTF-8,
/// the stored form its code page bytes. N counts characters, as each of them is one
/// byte on disk. The stored bytes behind the length are kept, so a record decoded and
/// encoded again gives back the bytes it came from. A character the code page lacks
/// stays in the text for the run and is stored as "?".
template <std::size_t N>
class Cp437String {
 public:
  Cp437String() = default;
  Cp437String(std::string_view text) { Assign(text); }  // NOLINT: implicit by design
  /// The field as it was stored.
  explicit Cp437String(const ShortString<N>& stored) : stored_(stored), text_(Cp437ToUtf8(stored.Str())) {}

  /// The text as UTF-8.
  const std::string& Str() const { return text_; }
  /// Sets the text, cut to N characters; the stored bytes after it stay as they were.
  void Assign(std::string_view text) {
    text_ = Cut(text, N);
    stored_.Assign(Utf8ToCp437(text_));
  }
  Cp437String& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  /// The length byte and N code page bytes as they go to disk.
  const ShortString<N>& Stored() const { return stored_; }

  friend bool operator==(const Cp437String& a, const Cp437String& b) {
    return a.stored_ == b.stored_ && a.text_ == b.text_;
  }

 private:
  ShortString<N> stored_;
  std::string text_;
};

}  // namespace kovran
