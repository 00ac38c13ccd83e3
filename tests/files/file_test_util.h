// Helpers of the file-object tests: reading a whole file object, bytes shown for
// failure messages, a fake print spooler.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_file.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kovran::test {

/// Every ReadLine until AtEnd (at most `limit` calls), and the calls whose result came
/// with AtEnd still false.
struct ReadResult {
  std::vector<std::string> Lines;
  std::size_t BeforeEnd = 0;
};

inline ReadResult ReadAll(TTextFile& file, std::size_t limit = 10000) {
  ReadResult result;
  while (!file.AtEnd() && result.Lines.size() < limit) {
    result.Lines.push_back(file.ReadLine());
    if (!file.AtEnd()) ++result.BeforeEnd;
  }
  return result;
}

/// Shows bytes with control characters escaped, for failure messages.
inline std::string Visible(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 32 || c >= 127) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

/// A directory holding only an executable `lp` with the shell `body`, put first and
/// alone on PATH while the object lives (an empty body leaves `lp` out: no spooler).
class FakeSpooler {
 public:
  explicit FakeSpooler(std::string_view body) : path_(MakeBin(dir_, body)) {}
  const TempDir& Dir() const { return dir_; }

 private:
  static std::string MakeBin(const TempDir& dir, std::string_view body) {
    if (!body.empty()) {
      dir.Write("lp", "#!/bin/sh\n" + std::string(body) + "\n");
      ::chmod(dir.File("lp").c_str(), 0755);
    }
    return dir.Path();
  }

  TempDir dir_;
  std::string path_;
  ScopedEnv env_{"PATH", path_};
};

}  // namespace kovran::test
