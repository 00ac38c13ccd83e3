// Replacing a file's whole content so that a failure never loses the old content.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kovran {

/// Makes the output of `write` the new content of `path` without ever truncating the
/// old file: `write` fills a new hidden file in the same directory (it gets that
/// file's name and returns false on failure), which is renamed over `path` only once
/// it is complete and on disk, with the old file's permissions. A symbolic link is
/// followed, so the file it names is replaced and the link stays. Returns false, with
/// the old file as it was and no new file left behind, on any failure, and when the
/// old file is write-protected (no owner write permission, also for the superuser) or
/// not a regular file.
bool ReplaceFile(std::string_view path, const std::function<bool(const std::string& newFile)>& write);

}  // namespace kovran
