// Owns what the whole-program tests of writing mail share: the keys that leave the reader
// and the program, the tag block every saved message ends with, the message written in
// a run, and the pause that showed a text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/message_record.h"
#include "program_harness.h"
#include "tui/keys.h"

namespace zr::core::testing {

// Leaves the reader writing the read flags, then the program by Esc on the menu bar.
inline const std::vector<tui::KeyCode> kLeave = {tui::kEsc, tui::kEnter, tui::kEsc};
inline const std::string kTagBlock = "\r\n\r\n-> Zephyrin(tm) #:\r\n   1.11\r\n\x1a";

inline const ShownWait* FindWait(const ProgramRun& run, std::string_view text) {
  for (const ShownWait& wait : run.waits) {
    if (ScreenShows(wait.shown, text)) return &wait;
  }
  return nullptr;
}

// The message written here ("(NEW)") among `messages`, or null.
inline const base::MessageRecord* Written(const std::vector<base::MessageRecord>& messages) {
  for (const base::MessageRecord& m : messages) {
    if (m.Number == "(NEW)") return &m;
  }
  return nullptr;
}

}  // namespace zr::core::testing
