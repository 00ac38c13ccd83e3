/*
 * Runs a Python checker on a drawing, parses the JSON it prints and copies the values into a
 * report for the tests. CheckDxf starts the script through RunSubprocess and, when the exit code
 * is 0, gives its standard output to JsonParser, then reads the resulting tree of Json values by
 * key. A failed start, a nonzero exit or malformed JSON becomes text in Error with Loaded false,
 * not an exception. AuditClean turns such a report into a test verdict.
 */
#include "support/ezdxf_check.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "support/run_program.h"

namespace kovran::test {

namespace {

constexpr const char* kPython = "/usr/bin/python3";

/// The JSON the checker prints: objects, arrays, strings, numbers, true, false, null.
struct Json {
  // Type tells which field below holds the value; the others keep their defaults, so reading the
  // wrong one gives false, 0 or something empty.
  enum class Kind { Null, Bool, Number, String, Array, Object } Type = Kind::Null;
  bool Bool = false;
  double Number = 0.0;
  std::string String;
  std::vector<Json> Items;
  std::vector<std::pair<std::string, Json>> Members;

  // Searches in order, so the first of duplicate keys wins. A missing key, or a value that is no
  // object, gives a shared null, which lets callers chain without checks: absent entries read as
  // false, 0 or empty.
  const Json& operator[](std::string_view key) const {
    static const Json kNull;
    for (const auto& [name, value] : Members)
      if (name == key) return value;
    return kNull;
  }
};

class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  Json ParseDocument() {
    Json value = ParseValue();
    SkipBlanks();
    if (pos_ != text_.size()) Fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at " + std::to_string(pos_));
  }
  void SkipBlanks() {
    while (pos_ < text_.size() && std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos)
      ++pos_;
  }
  // Moves past blanks but not past the character it returns. At the end of the text it throws, so
  // a caller may index text_ at pos_ right after it.
  char Peek() {
    SkipBlanks();
    if (pos_ >= text_.size()) Fail("unexpected end");
    return text_[pos_];
  }
  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected ") + c);
    ++pos_;
  }
  bool Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  Json ParseValue() {
    Json value;
    const char c = Peek();
    if (c == '{') {
      value.Type = Json::Kind::Object;
      ++pos_;
      if (Peek() == '}') return ++pos_, value;
      for (;;) {
        std::string key = ParseString();
        Expect(':');
        value.Members.emplace_back(std::move(key), ParseValue());
        if (Peek() == ',') {
          ++pos_;
          continue;
        }
        Expect('}');
        return value;
      }
    }
    if (c == '[') {
      value.Type = Json::Kind::Array;
      ++pos_;
      if (Peek() == ']') return ++pos_, value;
      for (;;) {
        value.Items.push_back(ParseValue());
        if (Peek() == ',') {
          ++pos_;
          continue;
        }
        Expect(']');
        return value;
      }
    }
    if (c == '"') {
      value.Type = Json::Kind::String;
      value.String = ParseString();
      return value;
    }
    for (const bool truth : {true, false}) {
      if (Literal(truth ? "true" : "false")) {
        value.Type = Json::Kind::Bool;
        value.Bool = truth;
        return value;
      }
    }
    if (Literal("null")) return value;
    // Reached when no other form matched. A stray character, such as the bracket after the comma
    // in [1,], leaves pos_ at start and fails.
    const std::size_t start = pos_;
    while (pos_ < text_.size() &&
           std::string_view("+-0123456789.eE").find(text_[pos_]) != std::string_view::npos)
      ++pos_;
    if (start == pos_) Fail("unexpected character");
    value.Type = Json::Kind::Number;
    value.Number = std::strtod(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr);
    return value;
  }

  unsigned Hex4() {
    if (pos_ + 4 > text_.size()) Fail("short \\u escape");
    const unsigned code = static_cast<unsigned>(std::stoul(std::string(text_.substr(pos_, 4)), nullptr, 16));
    pos_ += 4;
    return code;
  }

  // The size of the code picks one to four bytes: 0xE9 takes the second branch and gives C3 A9.
  static void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string ParseString() {
    Expect('"');
    std::string out;
    for (;;) {
      // Reads text_ directly, since Peek would drop the blanks inside the string.
      if (pos_ >= text_.size()) Fail("unterminated string");
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) Fail("unterminated escape");
      const char e = text_[pos_++];
      switch (e) {
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned code = Hex4();
          if (code >= 0xD800 && code < 0xDC00 && Literal("\\u"))
            code = 0x10000 + ((code - 0xD800) << 10) + (Hex4() - 0xDC00);
          AppendUtf8(out, code);
          break;
        }
        default:
          out += e;
          break;  // \" \\ \/
      }
    }
  }

  // A view, so the text must outlive the parser; the Json values own copies of their strings and
  // may outlive both.
  std::string_view text_;
  std::size_t pos_ = 0;
};

std::vector<std::string> Strings(const Json& array) {
  std::vector<std::string> out;
  for (const Json& item : array.Items) out.push_back(item.String);
  return out;
}

// Fractions are cut off, and of duplicate names the last one wins, unlike the lookup by key in
// Json.
std::map<std::string, int> Counts(const Json& object) {
  std::map<std::string, int> out;
  for (const auto& [name, value] : object.Members) out[name] = static_cast<int>(value.Number);
  return out;
}

// __FILE__ is the path the compiler was given, so the script must stay beside this source, and the
// source tree must still be in place when the tests run.
std::string ScriptPath() {
  return (std::filesystem::path(__FILE__).parent_path() / "ezdxf_check.py").string();
}

}  // namespace

DxfReport CheckDxf(const std::string& path) {
  DxfReport report;
  SubprocessRun run;
  run.Program = kPython;
  run.Args = {ScriptPath(), path};
  SubprocessResult result;
  try {
    result = RunSubprocess(run);
  } catch (const std::exception& error) {
    report.Error = std::string("cannot run ") + kPython + ": " + error.what();
    return report;
  }
  // Kept before the exit code is looked at, so a failed run also shows what it printed.
  report.Json = result.Stdout;
  if (result.ExitCode != 0) {
    report.Error = "checker failed (exit " + std::to_string(result.ExitCode) + "): " + result.Stderr;
    return report;
  }
  try {
    const Json json = JsonParser(result.Stdout).ParseDocument();
    report.Loaded = json["loaded"].Bool;
    report.Error = json["error"].String;
    report.Version = json["version"].String;
    report.AuditErrors = Strings(json["audit_errors"]);
    report.AuditFixes = Strings(json["audit_fixes"]);
    report.Layers = Strings(json["layers"]);
    for (const auto& [name, counts] : json["blocks"].Members) report.Blocks[name] = Counts(counts);
    report.Entities = Counts(json["entities"]);
    report.EntityLayers = Counts(json["entity_layers"]);
    for (const Json& insert : json["inserts"].Items)
      report.Inserts.push_back({insert["name"].String, insert["x"].Number, insert["y"].Number,
                                insert["xscale"].Number, insert["yscale"].Number});
    for (const Json& polyline : json["polylines"].Items)
      report.Polylines.push_back(
          {polyline["layer"].String, polyline["closed"].Bool, static_cast<int>(polyline["vertices"].Number)});
    for (const auto& [name, area] : json["solid_area"].Members) report.SolidArea[name] = area.Number;
  } catch (const std::exception& error) {
    // Loaded may already be true when a later step throws, so it is set back; otherwise a
    // half-filled report would pass for a complete one.
    report.Loaded = false;
    report.Error = error.what() + std::string(" in: ") + result.Stdout;
  }
  return report;
}

::testing::AssertionResult AuditClean(const DxfReport& report) {
  if (!report.Loaded) return ::testing::AssertionFailure() << "not loaded: " << report.Error;
  std::string problems;
  for (const std::string& error : report.AuditErrors) problems += "\n  error " + error;
  for (const std::string& fix : report.AuditFixes) {
    // Both texts must occur in the same message; a SEQEND fix that does not name a missing owner
    // still counts as a problem.
    const bool ezdxfOwnSeqEnd =
        fix.find("SEQEND") != std::string::npos && fix.find("owner handle #None") != std::string::npos;
    if (!ezdxfOwnSeqEnd) problems += "\n  fix " + fix;
  }
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "audit:" << problems;
}

}  // namespace kovran::test
