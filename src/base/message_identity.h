// Owns the rule that tells when a message arriving from a door is one the base holds
// already, so that a packet imported again after a stop adds only what is missing. The
// rule looks at every field the door sends that the reader never changes, so that two
// different messages are never taken for one.
#pragma once

namespace zr::base {

enum class MessageIdentity {
  // Same BbsId, Conference, Number, Date, Time and From, and also the same To, Subject
  // and text.
  DoorMail,
  // The same without Time: a report's Time is the time of its import, so it cannot tell.
  DoorReport,
};

}  // namespace zr::base
