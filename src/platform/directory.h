// Owns the program's view of directories: DOS-style wildcard search over names, finding a
// name whatever its case, making, changing and removing directories, the current
// directory and full paths. Results are errno codes (0 = done), as in file.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zr::platform {

enum class EntryKind { File, Directory, Other };

struct DirectoryEntry {
  std::string name;  // the name as it is on disk, without the directory
  EntryKind kind = EntryKind::File;
};

// True when `name` matches `pattern`: '*' stands for any run of characters (also none),
// '?' for exactly one character; letters match whatever their case, as DOS names did.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// Lists the entries of a directory search. `pattern` is a path whose last part may hold
// wildcards ("DL/*.DL", "*.CNF", "notes.txt"); the part before the last "/" names the
// directory (the current one when there is none). Every kind of entry is found (files,
// directories, hidden ones), except "." and "..". Entries come sorted by name.
// A missing or unreadable directory gives its errno and no entries.
int FindEntries(const std::string& pattern, std::vector<DirectoryEntry>& entries);

// Looks for `name` in `directory` ("" = the current one) whatever the case of its letters
// on disk. On success `onDisk` is the name as spelled on disk (an exact match wins over
// other spellings); false when there is none.
bool FindNameCaseBlind(const std::string& directory, const std::string& name, std::string& onDisk);

// Joins a directory and a name with "/", unless the directory is empty or already ends in
// "/", "\" or ":" (the last two kept from DOS configurations).
std::string JoinPath(std::string_view directory, std::string_view name);

bool IsDirectory(const std::string& path);
// Creates one directory (its parent must exist); EEXIST when something has the name.
int MakeDirectory(const std::string& path);
// Removes an empty directory.
int RemoveDirectory(const std::string& path);
// Creates a new directory inside `parent` ("" = the current one) that only this user can
// enter, named `prefix` followed by six random characters; `path` is its path.
int MakePrivateDirectory(const std::string& parent, const std::string& prefix, std::string& path);
// Removes a directory with everything inside it; links inside are removed, never
// followed.
int RemoveTree(const std::string& path);
// True when `path` is a directory this program may create files in.
bool IsWritableDirectory(const std::string& path);
int ChangeDirectory(const std::string& path);
// The full path of the current directory, without a trailing "/" unless it is the root.
int CurrentDirectory(std::string& path);
// `name` completed from the current directory and cleaned of "." and ".." parts, without
// following links; "" stays "" (no name).
std::string FullPath(const std::string& name);

}  // namespace zr::platform
