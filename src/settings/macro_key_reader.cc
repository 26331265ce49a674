#include "settings/macro_key_reader.h"

#include <optional>
#include <utility>

#include "screen/windows.h"
#include "settings/bottom_clock.h"
#include "settings/macro_engine.h"
#include "settings/macro_table.h"
#include "tui/key_reader.h"

namespace zr::settings {
namespace {

std::function<void()>& DosShellHook() {
  static std::function<void()> hook;
  return hook;
}

struct NextKey {
  tui::KeyCode key = 0;
  bool played = false;  // delivered by the macro being played, not typed
};

// A key of the macro being played, else a typed one; nothing when the clock's tick ran
// out first.
std::optional<NextKey> TakeKey() {
  if (std::optional<tui::KeyCode> key = NextPlayedKey()) return NextKey{*key, true};
  if (std::optional<tui::KeyCode> key = tui::ReadRawKeyFor(kClockTickMilliseconds))
    return NextKey{*key, false};
  return std::nullopt;
}

void StoreRecording(tui::KeyCode key, std::vector<tui::KeyCode> words) {
  const MacroStoreResult result = Macros().Store(key, Macro{std::move(words), ""});
  if (result == MacroStoreResult::kTableFull)
    screen::ShowStatus("Macro Table Full - Unable to add macro.");
  else if (result != MacroStoreResult::kStored)
    screen::ShowStatus("Out of Memory - Unable to add macro.");
}

// The second Ctrl-F10: asks for the key to assign the recording to and stores it there,
// or removes that key's macro when nothing but the stopping Ctrl-F10 was recorded.
// `stopRecorded` tells whether that Ctrl-F10 found room in the buffer.
void FinishRecording(bool stopRecorded) {
  std::vector<tui::KeyCode> words = StopRecording();
  SetMacrosEnabled(false);
  screen::ShowBusy("Recording Done.  Press Key to Assign Macro To, or Control-F10 to Abort.");
  const tui::KeyCode key = tui::ReadRawKey();
  SetMacrosEnabled(true);
  screen::CloseTopWindow();
  if (key == tui::kCtrlF10) return;
  // The stopping Ctrl-F10 becomes the end mark. When the buffer was full it was not
  // recorded, and every recorded key stays (playback ends with the count).
  if (stopRecorded) words.back() = kMacroEndMark;
  if (words.size() > 1) {
    StoreRecording(key, std::move(words));
  } else {
    Macros().Remove(key);
    screen::ShowStatus("Removing Macro.");
  }
}

}  // namespace

tui::KeyCode ReadKeyWithMacros() {
  for (;;) {
    // Looked at on every tick: a resize lays the bottom row out afresh while the program
    // waits here, and the clock must come back on it.
    ForgetClockIfCovered();
    ShowClock();
    const std::optional<NextKey> next = TakeKey();
    if (!next) continue;
    const tui::KeyCode key = next->key;
    const bool recorded = RecordKey(key);
    if (key == kAltD) {
      if (DosShellHook()) DosShellHook()();
      ForgetClockIfCovered();
      continue;
    }
    if (key == tui::kCtrlF10 && MacrosEnabled() && Recording()) {
      FinishRecording(recorded);
      return key;
    }
    if (key == tui::kCtrlF10 && MacrosEnabled() && !next->played && !Playing()) {
      screen::ShowStatus("Macro Recording On.");
      StartRecording();
      continue;
    }
    if (MacrosEnabled() && !Recording() && !next->played) {
      if (const Macro* macro = Macros().Find(key)) {
        StartPlaying(*macro);
        continue;
      }
    }
    return key;
  }
}

bool KeyWaitingWithMacros() {
  return Playing() || tui::RawKeyPressed();
}

void InstallMacroKeyReader(std::function<void()> dosShell) {
  DosShellHook() = std::move(dosShell);
  tui::SetKeyReader(&ReadKeyWithMacros, &KeyWaitingWithMacros);
}

}  // namespace zr::settings
