// Owns the reader's thread commands: the thread window (Alt-H), a list of the current
// message's conversation as the thread index gives it, one line a message indented under
// what it answers, Enter showing the picked message on the reader's level; and Alt-N /
// Alt-P, the next and previous message of that list whatever the search example. Relies
// on base/thread_tree.h, the reader and the pick-list service.
#pragma once

#include <string>

#include "base/thread_tree.h"
#include "reader/reader_state.h"

namespace zr::reader {

constexpr const char* kEarlierMissingText =
    "... Earlier Messages of This Thread Are Not in the Reader";
constexpr const char* kLastInThreadText = "Last Message of This Thread!";
constexpr const char* kFirstInThreadText = "First Message of This Thread!";

// The 74 characters of a message's line: the marks ("N" (NEW) mail, "*" unread; "K"
// killed, "=" came more than once), the indentation of its depth (two blanks a level, at
// most 40), From, Subject and the date.
std::string ThreadLineText(const base::ThreadLine& line);

// Alt-H.
void ThreadWindow(ReaderState& state);
// Alt-N (forward) and Alt-P.
void StepInThread(ReaderState& state, bool forward);

}  // namespace zr::reader
