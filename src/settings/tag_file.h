// Owns the tag-line file: its name (TAGS.ZYR unless /TAGFILE names another), LoadTagLines
// at start-up (creating it with the defaults when missing) and SaveTagLines. Relies on
// the screen services for its messages and the platform's file calls.
#pragma once

#include <string>

#include "settings/tag_lines.h"

namespace zr::settings {

inline constexpr char kDefaultTagFileName[] = "TAGS.ZYR";

// The name the program uses; the start-up sets it from /TAGFILE when given.
std::string& TagFileName();

// Fills TagLines() from TagFileName():
// - missing: written with the defaults (no message); "Unable to load Tag Lines..." when
//   it cannot be created, the defaults staying in memory;
// - not 511 bytes: "Tag Line file (<name>) is Incorrect Size!", then "Unable to load Tag
//   Lines...", the defaults in memory, the file untouched.
void LoadTagLines();

// Writes `set` (by default TagLines()) to TagFileName(); "Unable to Save Tag Lines!" and
// false when the file cannot be created.
bool SaveTagLines(const TagLineSet& set);
bool SaveTagLines();

}  // namespace zr::settings
