/*
 * Mounts a size-limited tmpfs over a temporary directory and detaches it before that directory is
 * removed.
 */
#include "support/small_disk.h"

#include <sys/mount.h>

namespace kovran::test {

SmallDisk::SmallDisk(std::size_t kilobytes) {
  const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0777";
  mounted_ = ::mount("tmpfs", dir_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // Detaching lazily works even while a file there is still open.
  if (mounted_) ::umount2(dir_.Path().c_str(), MNT_DETACH);
}

}  // namespace kovran::test
