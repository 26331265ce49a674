// Owns finding and reading a BBS's network entry file, `<BBSID>.NET` in the directory of
// BBS.LST: found whatever the case of its name on disk, read as a regular file (never a
// link) of at most 64 KiB, for the call and for the BBS menu's form alike.
#pragma once

#include <string>

namespace zr::call {

struct NetEntryFile {
  bool exists = false;  // a file of the entry's name is there
  bool read = false;    // and its text was read whole
  std::string path;     // the file as named on disk, or the path a new one gets
  std::string name;     // "<BBSID>.NET", as the messages name it
  std::string text;
};

NetEntryFile ReadNetEntryFile(const std::string& directory, const std::string& bbsId);

}  // namespace zr::call
