// Opening a file for reading only when it is a regular file.
#pragma once

#include <cstdio>
#include <string>

namespace kovran {

/// Opens `name` for reading (close-on-exec) when it is a regular file: the descriptor,
/// or -errno. A FIFO, a device or a socket may wait for a writer forever or never end
/// (/dev/zero), so it is refused with -ENODEV before a byte is read, and the open
/// itself never waits for a writer. A name holding a NUL byte is refused with -EINVAL.
int OpenRegularFile(const std::string& name);

/// The same as a stdio stream for binary reading; nullptr when refused or not opened.
std::FILE* OpenRegularStream(const std::string& name);

}  // namespace kovran
