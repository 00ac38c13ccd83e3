// Code page 437 ↔ UTF-8, checked against the C library's own converter.
#include "core/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace kovran {
namespace {

std::string Iconv(const char* to, const char* from, const std::string& bytes) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = bytes;
  std::string out(bytes.size() * 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1)) return {};
  out.resize(out.size() - outLeft);
  return out;
}

std::string IconvCp437ToUtf8(const std::string& bytes) { return Iconv("UTF-8", "CP437", bytes); }

// One character of the Basic Multilingual Plane as UTF-8.
std::string Utf8Of(char32_t c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

TEST(Cp437, EveryByteMatchesTheReferenceTableAndComesBack) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string reference = IconvCp437ToUtf8(byte);
    ASSERT_FALSE(reference.empty()) << "no CP437 converter for byte " << b;
    EXPECT_EQ(Cp437ToUtf8(byte), reference) << "byte " << b;
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(byte)), byte) << "byte " << b;
  }
}

TEST(Cp437, TheSystemsOwnCharacters) {
  struct Row {
    const char* utf8;
    const char* cp437;
    bool alias = false;  // a look-alike other programs write; it reads back as the code page's own
  };
  const Row rows[] = {
      {"Ä", "\x8E"},
      {"Ö", "\x99"},
      {"Ü", "\x9A"},
      {"ä", "\x84"},
      {"ö", "\x94"},
      {"ü", "\x81"},
      {"ß", "\xE1"},
      {"φ", "\xED"},
      {"≡", "\xF0"},
      {"─", "\xC4"},
      {"Θ", "\xE9"},
      {"║", "\xBA"},
      {"~I~nnen-φ (mm)", "~I~nnen-\xED (mm)"},
      {"β", "\xE1", true},
      {"μ", "\xE6", true},
      {"∅", "\xED", true},
      {"Ω", "\xEA", true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Utf8ToCp437(row.utf8), row.cp437) << row.utf8;
    if (!row.alias) {
      EXPECT_EQ(Cp437ToUtf8(row.cp437), row.utf8) << row.utf8;
    }
  }
}

TEST(Cp437, MissingAndMalformedCharactersBecomeQuestionMarks) {
  struct Row {
    std::string utf8;
    std::string cp437;
  };
  const Row rows[] = {
      {"€", "?"},      // not in the code page
      {"a😀b", "a?b"},  // four-byte character, not in the code page
      {"\xC3", "?"},   // truncated sequence
      {"\xC3"
       "A",
       "?A"},                        // bad continuation: only the lead byte is lost
      {"\x80", "?"},                 // continuation without a lead byte
      {"\xC0\x80", "??"},            // overlong NUL
      {"\xED\xA0\x80", "???"},       // surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"\xFF", "?"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Row& row : rows) EXPECT_EQ(Utf8ToCp437(row.utf8), row.cp437) << row.utf8;
}

// The input filter of stored texts: a character passes exactly when the reference
// converter stores it as one byte that reads back as the same character.
TEST(Cp437, FilterAcceptsWhatTheCodePageGivesBack) {
  int accepted = 0;
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string utf8 = Utf8Of(c);
    const std::string stored = Iconv("CP437", "UTF-8", utf8);
    const bool reference = stored.size() == 1 && IconvCp437ToUtf8(stored) == utf8;
    EXPECT_EQ(IsCp437Character(c), reference) << "U+" << std::hex << static_cast<unsigned>(c);
    if (IsCp437Character(c)) ++accepted;
  }
  EXPECT_EQ(accepted, 255);  // every byte but NUL
}

}  // namespace
}  // namespace kovran
