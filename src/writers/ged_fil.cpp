// GED.FIL record codec and writer.
#include "writers/ged_fil.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/cp437.h"
#include "core/record_codec.h"

namespace kovran {

TGedFil TGedFil::ForOutput(std::string_view directory, std::string_view name) {
  std::string dir(directory);
  // Only one slash goes: "/a/b/" becomes "/a/b", while "/" has size 1 and stays.
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  TGedFil record;
  record.Name = Utf8ToCp437(name);
  record.Directory = Utf8ToCp437(dir);
  record.DirectoryAgain = record.Directory;
  return record;
}

TGedFil::Record TGedFil::Encode() const {
  Record bytes{};
  RecordWriter out(bytes);
  // The order is the file layout: with a length byte each, the fields take 16 + 65 + 65 = 146
  // bytes. Decode reads them back in this same order.
  out.String(Name);
  out.String(Directory);
  out.String(DirectoryAgain);
  return bytes;
}

TGedFil TGedFil::Decode(const Record& bytes) {
  RecordReader in(bytes);
  TGedFil record;
  record.Name = in.String<15>();
  record.Directory = in.String<64>();
  record.DirectoryAgain = in.String<64>();
  return record;
}

bool WriteGedFil(const std::string& path, const TGedFil& record) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const TGedFil::Record bytes = record.Encode();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes also ends the loop, which would otherwise spin; done then stays short and
    // the result is false.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Closed even after a failed write, and checked because a delayed write error may show only
  // here.
  const bool closed = ::close(fd) == 0;
  return done == bytes.size() && closed;
}

}  // namespace kovran
