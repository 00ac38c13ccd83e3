#include "gerber/x_tokens.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace kovran {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The bytes inside a word statement without blanks: one lookup per byte, where three
// comparisons showed in the profile.
constexpr std::array<bool, 256> kPlainWordByte = [] {
  std::array<bool, 256> plain{};
  plain.fill(true);
  for (char c : {'*', '%', ' ', '\t', '\r', '\n'}) plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();

// Appends Bytes without blanks, up to the limit; false when the statement outgrew it.
bool AppendSignificant(std::string& text, const char* p, const char* end) {
  while (p < end) {
    const char* run = p;
    while (p < end && !IsBlank(*p)) ++p;
    if (text.size() + static_cast<std::size_t>(p - run) > kMaxExtendedStatement) return false;
    text.append(run, p);
    while (p < end && IsBlank(*p)) ++p;
  }
  return true;
}

}  // namespace

XToken ExtendedTokenizer::Next(std::string_view& view) {
  // The common statement: a word without blanks, whole in the buffer, after the line
  // ends of the one before.
  if (const std::string_view bytes = input_.Unread(); !bytes.empty()) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* p = begin;
    while (p < end && IsBlank(*p)) ++p;
    const char* q = p;
    while (q < end && kPlainWordByte[static_cast<unsigned char>(*q)]) ++q;
    if (q < end && *q == '*' && p < end && *p != '%') {
      view = std::string_view(p, static_cast<std::size_t>(q - p));
      input_.Skip(static_cast<std::size_t>(q + 1 - begin));
      return XToken::Word;
    }
  }
  std::string& text = assembled_;
  text.clear();
  const XToken kind = Assemble(text);
  view = text;
  return kind;
}

XToken ExtendedTokenizer::Assemble(std::string& text) {
  bool inBlock = false;
  for (std::string_view bytes = input_.Unread(); !bytes.empty(); bytes = input_.Unread()) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* p = begin;
    if (!inBlock && text.empty()) {
      while (p < end && IsBlank(*p)) ++p;
      if (p < end && *p == '%') {
        inBlock = true;
        ++p;
      }
    }
    // A word ends at its "*" (a "%" there is a missing "*"), a block at its "%".
    const char* stop = p;
    while (stop < end && *stop != '%' && (inBlock || *stop != '*')) ++stop;
    if (!AppendSignificant(text, p, stop)) {
      input_.Skip(static_cast<std::size_t>(stop - begin));
      return XToken::Broken;
    }
    if (stop == end) {
      input_.Skip(bytes.size());
      continue;
    }
    input_.Skip(static_cast<std::size_t>(stop + 1 - begin));
    if (!inBlock && *stop == '%') return XToken::Broken;
    return inBlock ? XToken::Parameters : XToken::Word;
  }
  return text.empty() && !inBlock ? XToken::End : XToken::Broken;
}

bool FirstBlockIsFormat(std::string_view head) {
  for (std::size_t open = head.find('%'); open != std::string_view::npos;) {
    const std::size_t close = head.find('%', open + 1);
    if (close == std::string_view::npos) return false;
    std::size_t k = open + 1;
    while (k < close && IsBlank(head[k])) ++k;
    const std::string_view code = head.substr(k, std::min<std::size_t>(2, close - k));
    if (code == "FS") return true;
    if (code != "TF" && code != "TA" && code != "TO" && code != "TD") return false;
    open = head.find('%', close + 1);
  }
  return false;
}

}  // namespace kovran
