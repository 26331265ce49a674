// Owns pack and purge: the purge choices, the rule that decides which live messages a
// pack keeps, and the rewrite of the whole base through the store's reorganisation, which
// drops killed messages and rebuilds all seven indexes without reading the old index file.
// Relies on message_base.h (closing the base, its lock and reporter) and store/keyed_store.h.
// The interactive dialog that fills the choices lives with the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/message_base.h"
#include "base/search_example.h"

namespace zr::base {

struct PurgeChoices {
  bool RemoveMail = false;       // false: pack only, every live message stays
  bool RemoveByDate = false;     // drop messages imported before DateLimit
  int32_t DateLimit = 0;         // day number; 0 when RemoveByDate is false
  bool RemoveByExample = false;  // drop messages matching PurgeExample
  SearchExample PurgeExample = ClearedExample();
};

// The program-wide choices that PackMessageBase() uses; set before each run.
PurgeChoices& CurrentPurgeChoices();

// Whether a pack keeps a live message: dropped when it is older than the date limit
// (strictly less) or matches the purge example, when those are chosen.
bool KeepMessage(const PurgeChoices& choices, const MessageRecord& record);

// The choices of the batch pack: remove mail by date only, limit today - days.
PurgeChoices BatchPurgeChoices(int32_t days);

// What a pack kept and dropped of the records it read (killed messages are gone before).
struct PackCounts {
  size_t kept = 0;
  size_t dropped = 0;
};
// "Pack: 120,311 messages kept, 4,002 dropped".
std::string PackSummaryLine(const PackCounts& counts);

// Closes the base and rewrites it with the choices; the base is left closed. A record
// that is not a valid message (cut short, or a text length over 40000) leaves the base
// too, its bytes kept in <base>.BAD (damaged_records.h), and the user is told how many.
// False when the rewrite failed (the user has been told). `counts`, when given, receives
// what the rewrite kept and dropped.
bool PackMessageBase(MessageBase& base, const PurgeChoices& choices, PackCounts* counts = nullptr);
// The same on the program-wide base with CurrentPurgeChoices().
bool PackMessageBase();
// The /PACK switch: CurrentPurgeChoices() := BatchPurgeChoices(days), then the pack.
bool PackMessageBaseForDays(int32_t days, PackCounts* counts = nullptr);

}  // namespace zr::base
