// Owns how GoogleTest prints a MessageRecord: every field by name on a line of its own (in
// GoogleTest's escaped form), so that a failed EXPECT_EQ of two records ends with a diff
// that names only the fields that differ. Found by argument-dependent lookup; include it
// (sample_record.h does) in every test file that compares records.
#pragma once

#include <iosfwd>

#include "base/message_record.h"

namespace zr::base {

void PrintTo(const MessageRecord& record, std::ostream* out);

}  // namespace zr::base
