// Owns the macro engine's state: the switch that turns macros on, the recording (a buffer
// of at most 1000 key words) and the keys of the macro being played. The key reader
// (macro_key_reader.h) drives it; the macro file and the macro editor switch it.
#pragma once

#include <optional>
#include <vector>

#include "settings/macro_table.h"
#include "tui/keys.h"

namespace zr::settings {

// Macros on: keys are looked up in the table and Ctrl-F10 records.
bool MacrosEnabled();
void SetMacrosEnabled(bool on);

bool Recording();
// Starts a recording with an empty buffer.
void StartRecording();
// Appends `key` to the recording while it holds fewer than 1000 words; false when the
// key was refused because the buffer is full (or nothing is being recorded).
bool RecordKey(tui::KeyCode key);
// Ends the recording and hands over its words.
std::vector<tui::KeyCode> StopRecording();

bool Playing();
// Plays `macro`: its words are delivered by NextPlayedKey up to the end mark.
void StartPlaying(const Macro& macro);
// The next key of the macro being played, or nothing when none is left (playing ends).
std::optional<tui::KeyCode> NextPlayedKey();

// Everything off: no recording, nothing playing, macros off (start-up and shut-down).
void ResetMacroEngine();

}  // namespace zr::settings
