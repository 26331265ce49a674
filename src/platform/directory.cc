/*
 * Wraps directory listing, name matching and path handling, mostly turning failures into errno
 * codes. FindEntries and FindNameCaseBlind both read the whole directory through ListDirectory and
 * then choose among the names, one by wildcard, the other by spelling. The creating, removing and
 * changing functions are thin layers over system or standard library calls.
 */
#include "platform/directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace zr::platform {
namespace {

namespace fs = std::filesystem;

bool SameLetter(char a, char b) {
  // The casts are needed because toupper is undefined for negative values, which a plain char
  // above 127 can have.
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

bool SameNameCaseBlind(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameLetter);
}

EntryKind KindOf(const fs::directory_entry& entry) {
  std::error_code error;
  // These queries follow links, so a link to a directory counts as a directory, and one whose
  // target is gone ends up as Other.
  if (entry.is_directory(error)) return EntryKind::Directory;
  if (entry.is_regular_file(error)) return EntryKind::File;
  return EntryKind::Other;
}

// Splits "dir/part" into the directory to search and the last part.
void SplitPattern(const std::string& pattern, std::string& directory, std::string& last) {
  size_t slash = pattern.rfind('/');
  if (slash == std::string::npos) {
    directory = ".";
    last = pattern;
  } else {
    directory = slash == 0 ? "/" : pattern.substr(0, slash);
    last = pattern.substr(slash + 1);
  }
}

// Reads every entry name of `directory`; the errno when it cannot be read.
int ListDirectory(const std::string& directory, std::vector<DirectoryEntry>& entries) {
  std::error_code error;
  fs::directory_iterator it(directory.empty() ? fs::path(".") : fs::path(directory), error);
  // A failure must not come back as 0, which means success, so an error without a value becomes
  // EIO.
  if (error) return error.value() ? error.value() : EIO;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) return error.value();
    entries.push_back({it->path().filename().string(), KindOf(*it)});
  }
  return 0;
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  // Greedy matching with one backtrack point: the last '*' seen.
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // Remembers the star and first lets it stand for nothing; each later mismatch returns here
      // and gives it one more character.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // Takes "*.DL" against "A.D.DL": after ".D" matches, 'L' meets '.', so the star grows from
      // "A" over the following characters until it covers "A.D" and the rest fits.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so the match holds only if nothing but stars was left in the
  // pattern.
  return p == pattern.size();
}

int FindEntries(const std::string& pattern, std::vector<DirectoryEntry>& entries) {
  // Emptied before the listing, so a failed search leaves no entries from an earlier one.
  entries.clear();
  std::string directory, last;
  SplitPattern(pattern, directory, last);
  std::vector<DirectoryEntry> all;
  if (int result = ListDirectory(directory, all); result != 0) return result;
  for (auto& entry : all) {
    if (MatchesWildcard(last, entry.name)) entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return 0;
}

bool FindNameCaseBlind(const std::string& directory, const std::string& name, std::string& onDisk) {
  // A name with a slash would reach outside the one directory being listed.
  if (name.empty() || name.find('/') != std::string::npos) return false;
  std::vector<DirectoryEntry> all;
  if (ListDirectory(directory.empty() ? "." : directory, all) != 0) return false;
  const DirectoryEntry* found = nullptr;
  for (const auto& entry : all) {
    if (entry.name == name) {
      onDisk = entry.name;
      return true;
    }
    // Among several inexact spellings the smallest in byte order wins, so the result does not
    // depend on the order in which the system lists them. The scan continues, since an exact match
    // may still follow.
    if (SameNameCaseBlind(entry.name, name) && (!found || entry.name < found->name)) {
      found = &entry;
    }
  }
  if (!found) return false;
  onDisk = found->name;
  return true;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string joined(directory);
  if (!joined.empty() && joined.back() != '/' && joined.back() != '\\' && joined.back() != ':') {
    joined += '/';
  }
  joined += name;
  return joined;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int MakeDirectory(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int RemoveDirectory(const std::string& path) {
  return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

int MakePrivateDirectory(const std::string& parent, const std::string& prefix, std::string& path) {
  std::string pattern = JoinPath(parent.empty() ? "." : parent, prefix + "XXXXXX");
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer closed by a zero
  // byte.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) return errno;
  // Set only on success; after a failure the caller's string is unchanged.
  path = name.data();
  return 0;
}

int RemoveTree(const std::string& path) {
  std::error_code error;
  // A path that does not exist is no error here, so the result is still 0.
  fs::remove_all(path, error);
  return error ? (error.value() ? error.value() : EIO) : 0;
}

bool IsWritableDirectory(const std::string& path) {
  // Creating an entry takes search permission on the directory as well as write permission.
  return IsDirectory(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

int ChangeDirectory(const std::string& path) {
  return ::chdir(path.c_str()) == 0 ? 0 : errno;
}

int CurrentDirectory(std::string& path) {
  std::error_code error;
  fs::path current = fs::current_path(error);
  if (error) return error.value();
  path = current.string();
  return 0;
}

std::string FullPath(const std::string& name) {
  if (name.empty()) return name;
  fs::path path(name);
  if (path.is_relative()) {
    std::string current;
    // Without a current directory the name cannot be completed and is returned as given.
    if (CurrentDirectory(current) != 0) return name;
    path = fs::path(current) / path;
  }
  // Works on the text alone: "/a/b/../c/" becomes "/a/c/", and the next line drops the final slash
  // but keeps a lone "/".
  std::string full = path.lexically_normal().string();
  if (full.size() > 1 && full.back() == '/') full.pop_back();
  return full;
}

}  // namespace zr::platform
