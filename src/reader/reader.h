// Owns the reader proper: ReadMail with its windows and command loop, the display of the
// current message, the read flags kept in memory and written on leaving, the nested
// reading levels, and the reader's own commands (Next, Prev, Kill, Another, What, eXit,
// Zoom, the block commands). Relies on the message base, the screen services, the memo
// viewer, the header screen and the reader's command menu.
#pragma once

#include <string>

#include "reader/reader_state.h"

namespace zr::reader {

// The main menu's read command.
void ReadMail();

// Shows the current message: the personal beeper, the header (while shown), the read
// flags in memory, and a new viewer over the text.
void ShowMessage(ReaderState& state);
void MarkDisplayed(ReaderState& state);
// Reads and shows the message at `ref` on this level, picked from a list (the quick scan,
// the thread window); the search position's key becomes its key on the walk's index.
void ShowPickedMessage(ReaderState& state, base::RecordRef ref);

// Writes (update) or forgets the pending read flags; the list is empty afterwards.
void WriteReadFlags(ReaderState& state, bool update);
// Asks " Update Personal Read Flags? " when flags are pending. False when the user left
// the question with Esc (the reader goes on).
bool AskUpdateFlags(ReaderState& state);
void ExitReaderQuickly(ReaderState& state);

void PushLevel(ReaderState& state, std::unique_ptr<SuspendedComposition> composition);
void PopLevel(ReaderState& state);
void StartAnotherReader(ReaderState& state);
// Follows the current message's Reference on the level the caller has just pushed.
void GoToReference(ReaderState& state);
// The same for another message (the composer's, whose answered message is looked for).
void GoToReference(ReaderState& state, const base::MessageRecord& message);

void NextMessage(ReaderState& state);
void PreviousMessage(ReaderState& state);
void KillMessage(ReaderState& state);
void ToggleHeader(ReaderState& state);
// Moves the text window to the header-hidden (rows 1 on) or shown (rows 10 on) layout and
// sets the flag; false, with nothing changed, when the window cannot be moved.
bool SetHeaderHidden(ReaderState& state, bool hidden);
// After the text window took a new place (the screen's rows changed): the viewer and the
// composer's editor take its rows, and the one in use draws itself again.
void FollowTextWindow(ReaderState& state);
// Switches the message shown between its ANSI colours rendered and its raw text.
void ToggleRawText(ReaderState& state);
void MarkReaderBlock(ReaderState& state, bool begin);
void WriteReaderBlock(ReaderState& state);

// Two characters: the first of `from` and the one after its first blank (the first
// again when there is no blank); blanks for an empty name.
std::string QuoteInitialsOf(const std::string& from);

// "No Messages Match Current Example!" and dropping typed-ahead keys.
void ReportNoMatch();
// The next (or, with forward false, the previous) message matching the current example,
// into state.message: as base::FindNextMatch, but a message read since the reader was
// opened counts with the read flags it has in memory (state.pendingFlags, not yet
// written), so that a scan for unread mail never shows a message just read again.
bool FindMatching(ReaderState& state, bool first, bool forward, base::RecordRef& ref);
// A search from the start with the current example: shown, or ReportNoMatch.
void SearchFromStart(ReaderState& state);

}  // namespace zr::reader
