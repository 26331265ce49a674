// Nested reading levels: Another, What (GoToReference), and the level stack.
#include "base/message_base.h"
#include "fields/text.h"
#include "reader/reader.h"
#include "screen/program_values.h"
#include "screen/windows.h"

namespace zr::reader {

void PushLevel(ReaderState& state, std::unique_ptr<SuspendedComposition> composition) {
  ReaderLevel level;
  level.composition = std::move(composition);
  level.position = base::CurrentSearchPosition();
  level.position.RecordRef = state.currentRef;
  level.example = state.example;
  state.levels.push_back(std::move(level));
  ++screen::ReadingLevel;
}

void PopLevel(ReaderState& state) {
  if (state.levels.empty()) return;
  ReaderLevel level = std::move(state.levels.back());
  state.levels.pop_back();
  --screen::ReadingLevel;
  base::SearchPosition& position = base::CurrentSearchPosition();
  position = level.position;
  state.currentRef = position.RecordRef;
  state.example = level.example;
  base::ReadMessage(state.currentRef, state.message);
  if (level.composition) level.composition->Resume(state);
  ShowMessage(state);
}

void StartAnotherReader(ReaderState& state) {
  PushLevel(state, nullptr);
  base::ClearExample(state.example);
  base::RecordRef ref = 0;
  state.found = base::FindNextMatch(true, state.example, state.message, ref);
  if (state.found) state.currentRef = ref;
  ShowMessage(state);
}

void GoToReference(ReaderState& state) {
  GoToReference(state, state.message);
}

void GoToReference(ReaderState& state, const base::MessageRecord& message) {
  int32_t reference = 0;
  if (!fields::TryParseNumber(message.Reference, reference)) {
    PopLevel(state);
    return;
  }
  if (reference == 0) {
    screen::ShowStatus("This message isn't in Reference to Another Message!");
    PopLevel(state);
    return;
  }
  base::ClearExample(state.example);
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
  screen::ShowStatus("Message Not in Reader!");
  PopLevel(state);
}

}  // namespace zr::reader
