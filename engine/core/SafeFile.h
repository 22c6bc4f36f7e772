// Files the program writes are opened without following a symbolic link at the last component
// of their path: a link planted where the log or a record file goes must not redirect the
// program's writes to the link's target.
#pragma once

#include <cstdio>
#include <string>

namespace fc {

// open(2) with O_NOFOLLOW | O_CLOEXEC added to `flags`: the descriptor, or -1 with the reason
// ("… is a symbolic link; not written" for a link).
int OpenNoFollow(const std::string& path, int flags, int mode, std::string* error);

// A file opened for appending (created when missing), never through a symbolic link; null
// with the reason.
std::FILE* OpenForAppend(const std::string& path, std::string* error);

}  // namespace fc
