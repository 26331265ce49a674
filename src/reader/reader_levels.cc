// Nested reading levels: Another, What (GoToReference), and the level stack.
#include "base/message_base.h"
#include "fields/text.h"
#include "reader/reader.h"
#include "screen/program_values.h"
#include "screen/windows.h"

namespace zr::reader {

// Saves where the reader stands without changing what it shows. The message itself is not stored,
// since PopLevel reads it again by its reference. ReadingLevel is raised here and lowered in
// PopLevel, so the two must stay paired.
void PushLevel(ReaderState& state, std::unique_ptr<SuspendedComposition> composition) {
  ReaderLevel level;
  level.composition = std::move(composition);
  level.position = base::CurrentSearchPosition();
  // PopLevel takes the current message from this field, so it must hold currentRef, whatever
  // record the search position names.
  level.position.RecordRef = state.currentRef;
  level.example = state.example;
  state.levels.push_back(std::move(level));
  ++screen::ReadingLevel;
}

void PopLevel(ReaderState& state) {
  // Returning early also keeps ReadingLevel from being lowered without a level to match.
  if (state.levels.empty()) return;
  // Moved out before pop_back destroys the entry; Resume below may push onto the same vector.
  ReaderLevel level = std::move(state.levels.back());
  state.levels.pop_back();
  --screen::ReadingLevel;
  base::SearchPosition& position = base::CurrentSearchPosition();
  position = level.position;
  state.currentRef = position.RecordRef;
  state.example = level.example;
  // Read before Resume, so that a resumed composition finds this level's message in the state.
  base::ReadMessage(state.currentRef, state.message);
  if (level.composition) level.composition->Resume(state);
  ShowMessage(state);
}

void StartAnotherReader(ReaderState& state) {
  PushLevel(state, nullptr);
  base::ClearExample(state.example);
  base::RecordRef ref = 0;
  state.found = base::FindNextMatch(true, state.example, state.message, ref);
  // Without a match currentRef keeps its old value, and the new level stays on the stack.
  if (state.found) state.currentRef = ref;
  ShowMessage(state);
}

namespace {

// Follows the Reference of `message` (stored at `from`, 0 for the composer's), else the
// message it answers by the thread index (its In-Reply-To, say, naming a message of
// another conference or packet).
void FollowReference(ReaderState& state, base::RecordRef from, const base::MessageRecord& message) {
  int32_t reference = 0;
  // A Reference that is no number skips the search and, if the thread index fails too, gets no
  // status text.
  const bool numbered = fields::TryParseNumber(message.Reference, reference);
  base::ClearExample(state.example);
  if (numbered && reference != 0) {
    state.example.Conference = message.Conference;
    state.example.BbsId = message.BbsId;
    state.example.Number = message.Reference;
    base::RecordRef ref = 0;
    state.found = base::FindNextMatch(true, state.example, state.message, ref);
    if (state.found) {
      state.currentRef = ref;
      ShowMessage(state);
      return;
    }
  }
  const base::RecordRef answered = base::TheMessageBase().AnsweredByThread(from, message);
  if (answered != 0) {
    // The number search may have filled the example; left so, it would limit later searches to
    // that one message.
    base::ClearExample(state.example);
    state.found = true;
    ShowPickedMessage(state, answered);
    return;
  }
  if (numbered && reference == 0) {
    screen::ShowStatus("This message isn't in Reference to Another Message!");
  } else if (numbered) {
    screen::ShowStatus("Message Not in Reader!");
  }
  // Takes off the level pushed for this jump. A caller that pushed none would lose an outer level
  // instead.
  PopLevel(state);
}

}  // namespace

void GoToReference(ReaderState& state) {
  FollowReference(state, state.currentRef, state.message);
}

void GoToReference(ReaderState& state, const base::MessageRecord& message) {
  FollowReference(state, 0, message);
}

}  // namespace zr::reader
