// Owns the making of private temporary files: a new file in $TMPDIR (else /tmp) that
// only the user can read and write, with a chosen name ending. Relies on POSIX.
#pragma once

#include <string>

namespace zr::platform {

// Creates a new empty file named <dir>/<stem>XXXXXX<suffix> (mode 0600) and gives its
// path. Returns 0 or the errno of the failure.
int CreateTemporaryFile(const std::string& stem, const std::string& suffix, std::string& path);

}  // namespace zr::platform
