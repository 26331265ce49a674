// Owns the screens over the BBS list and the conference files: the main menu's Add and
// Delete entries and the two pick lists (a BBS, a conference of a BBS) that export, the
// search example and others use. Relies on bbs_list.h, conference_file.h and the screen
// services. BBS.LST and the .CNF files are in `directory` ("" = the current one).
#pragma once

#include <string>

namespace zr::bbs {

// Lists hold at most this many entries, a blank entry included.
constexpr size_t kMaxPickEntries = 1024;
constexpr const char* kBlankEntry = "(Blank)";

// Main menu, Add: asks for an identifier (upper case, 1 to 8 characters from letters,
// digits and _-$!#%&@^~) and appends it with DoorFormat 0 and 99 lines.
void AddBbs(const std::string& directory = "");
// Main menu, Delete: picks a BBS and removes it from BBS.LST with its .CNF. Its messages
// and packets stay.
void DeleteBbs(const std::string& directory = "");

// A BBS identifier picked from BBS.LST, or "" (Esc, "(Blank)", no BBS, or an error).
std::string SelectBbs(bool offerBlank, const std::string& directory = "");
// A conference name picked from <id>.CNF (created empty when missing), or "".
std::string SelectConference(const std::string& id, const std::string& directory = "");

}  // namespace zr::bbs
