/*
 * Keeps one shared state: the macro switch, the recording buffer and a queue of keys still to be
 * played. A recording fills the buffer until stopping hands it out, while playback queues a macro
 * once and drains it from the front, ending when the queue is empty. The switch is only stored
 * here; the key reader acts on it.
 */
#include "settings/macro_engine.h"

#include <deque>

namespace zr::settings {
namespace {

struct EngineState {
  bool enabled = false;
  bool recording = false;
  std::vector<tui::KeyCode> recorded;
  std::deque<tui::KeyCode> playing;
};

EngineState& State() {
  static EngineState state;
  return state;
}

}  // namespace

bool MacrosEnabled() {
  return State().enabled;
}

void SetMacrosEnabled(bool on) {
  State().enabled = on;
}

bool Recording() {
  return State().recording;
}

void StartRecording() {
  State().recording = true;
  State().recorded.clear();
}

bool RecordKey(tui::KeyCode key) {
  EngineState& state = State();
  if (!state.recording || state.recorded.size() >= static_cast<size_t>(kMacroCapacity))
    return false;
  state.recorded.push_back(key);
  return true;
}

std::vector<tui::KeyCode> StopRecording() {
  State().recording = false;
  // Moving leaves the buffer unspecified, which StartRecording's clear makes good.
  return std::move(State().recorded);
}

bool Playing() {
  return !State().playing.empty();
}

void StartPlaying(const Macro& macro) {
  std::deque<tui::KeyCode>& playing = State().playing;
  playing.clear();
  for (tui::KeyCode word : macro.words) {
    // A macro without an end mark plays to its last word.
    if (word == kMacroEndMark) break;
    playing.push_back(word);
  }
}

std::optional<tui::KeyCode> NextPlayedKey() {
  std::deque<tui::KeyCode>& playing = State().playing;
  if (playing.empty()) return std::nullopt;
  const tui::KeyCode key = playing.front();
  playing.pop_front();
  return key;
}

void ResetMacroEngine() {
  State() = EngineState{};
}

}  // namespace zr::settings
