// Owns the small file and directory tests of the entry fields and their callers: does a
// name exist, can a file be created, is a directory usable, and erasing a file.
// All work goes through the platform layer; nothing is left behind by a test.
#pragma once

#include <string>

namespace zr::screen {

// True when a directory search for `name` (its last part may hold '*' and '?') finds an
// entry of any kind, directories included, other than "." and "..".
bool FileExists(const std::string& name);
// True when the file can be opened for reading, or else created (and is then deleted).
bool CanCreateFile(const std::string& name);
// True when the directory can be created (and is removed again), or else a file "A" can
// be created in it.
bool IsValidDirectory(const std::string& name);
// Deletes the file; 0 when erased, else the I/O result code (errno).
int EraseFile(const std::string& name);

}  // namespace zr::screen
