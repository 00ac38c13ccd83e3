#include "platform/os/program_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/os/dos_files.h"

namespace kovran {
namespace {

constexpr mode_t kPrivateDirMode = 0700;

std::string AbsoluteEnv(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::string HomeDir() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  const passwd* entry = getpwuid(getuid());
  if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') return {};
  return entry->pw_dir;
}

// Creates every missing directory of `dir` (absolute, with its trailing "/") with mode
// 0700; directories that exist keep their mode. Failures show at the first write.
void CreatePrivateDirs(const std::string& dir) {
  for (std::size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    if (mkdir(part.c_str(), kPrivateDirMode) != 0 && errno != EEXIST) return;
  }
}

// Only a refusal moves the files away: a program directory that is missing or
// unreachable for another reason keeps its names, so the failure names it.
bool CannotBeWritten(const std::string& dir) {
  return access(dir.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

}  // namespace

std::string UserConfigDir() {
  std::string base = AbsoluteEnv("XDG_CONFIG_HOME");
  if (base.empty()) {
    const std::string home = HomeDir();
    if (home.empty()) return {};
    base = home + "/.config";
  }
  return FExpand(base + "/kovran/");
}

std::string OwnFilesDir() {
  std::string programDir = ProgramDir();
  if (!CannotBeWritten(programDir)) return programDir;
  std::string configDir = UserConfigDir();
  if (configDir.empty()) return programDir;
  CreatePrivateDirs(configDir);
  return configDir;
}

std::string SharedDataDir() { return FExpand(ProgramDir() + "../share/kovran/"); }

std::string ShippedDataFile(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return std::string(name);
  const std::string programDir = ProgramDir();
  const std::string ownDir = OwnFilesDir();
  std::vector<std::string> candidates;
  if (ownDir != programDir) candidates.push_back(ownDir + std::string(name));
  candidates.push_back(programDir + std::string(name));
  candidates.push_back(SharedDataDir() + std::string(name));
  for (const std::string& candidate : candidates) {
    if (FileExists(candidate)) return candidate;
  }
  return ProgramDirFile(name);
}

}  // namespace kovran
