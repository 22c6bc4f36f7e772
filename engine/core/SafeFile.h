// Files the program writes are opened without following a symbolic link at the last component
// of their path: a link planted where the log or a record file goes must not redirect the
// program's writes to the link's target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

namespace fc {

// open(2) with O_NOFOLLOW | O_CLOEXEC added to `flags`: the descriptor, or -1 with the reason
// ("… is a symbolic link; not written" for a link).
int OpenNoFollow(const std::string& path, int flags, int mode, std::string* error);

// A file opened for appending (created when missing), never through a symbolic link; null
// with the reason.
std::FILE* OpenForAppend(const std::string& path, std::string* error);

// Writes `path` in `folder` whole or not at all: `write` fills `path` + ".part" (a link left
// there is removed, not followed), which is renamed over `path` once complete, so a reader sees
// the old file or the new one. The folder is made when missing; one that is a symbolic link is
// refused. False with the reason.
bool WriteFileWhole(const std::string& folder, const std::string& path,
                    const std::function<void(std::ostream&)>& write, std::string* error);

// Bounds a folder of cache files: removes its regular files with the extension `extension`
// (".bin"), oldest written first, while together they hold more than `maxBytes` or number more
// than `maxFiles`. The file `keep` (the one just written) is never removed.
void TrimFolder(const std::string& folder, const std::string& extension, const std::string& keep,
                uint64_t maxBytes, size_t maxFiles);

}  // namespace fc
