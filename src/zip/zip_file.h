// Owns reading a zip archive's directory straight from a file: the reader of
// zip_directory.h over positioned reads, so that only the end, the directory and the local
// headers of a packet of any size are read.
#pragma once

#include <string>

#include "zip/zip_directory.h"

namespace zr::zip {

// ReadZipDirectory over the regular file `path` (never a link, device or pipe).
ZipDirectory ReadZipFile(const std::string& path);

}  // namespace zr::zip
