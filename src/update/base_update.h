// Owns the conversion of a whole message base: surveying the layouts of its stored
// records, and rewriting it through the keyed store's converting reorganisation with all
// seven indexes built afresh from the converted records (the old index is never read).
// Relies on base/message_base.h for the index descriptions and keys, and on
// record_convert.h.
#pragma once

#include <cstddef>
#include <string>

#include "base/damaged_records.h"

namespace zr::update {

// How many live records of each layout the base's data file holds.
struct BaseSurvey {
  size_t old = 0;
  size_t current = 0;
  size_t neither = 0;
};

// The data file the conversion reads: the SAV file an interrupted run left, else the DAT.
std::string SourceFileOf(const std::string& baseName);

// Reads every live record of SourceFileOf(baseName). Returns the errno of a file that
// cannot be opened, or the store's code of a read that failed.
int SurveyBase(const std::string& baseName, BaseSurvey& survey);

// True when the base opens whole: no SAV file of an interrupted conversion, its in-use mark
// clear and its index file in step with the data file. The page and record buffers must
// be allocated.
bool BaseOpensWhole(const std::string& baseName);

// Rewrites the base: version 1.0 records converted, records of the current layout carried
// over unchanged, killed ones dropped, in slot order. Records of neither layout (damaged)
// go to `damaged` (<base>.BAD), or stay unchanged when they cannot be written there. False
// on failure (the store's error code tells why; a SAV file left behind lets a second run
// start again).
bool ConvertBase(const std::string& baseName, base::DamagedRecords& damaged);

}  // namespace zr::update
