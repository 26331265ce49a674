// Owns the table of keyboard macros: at most 100 macros, each a list of 16-bit key words
// stored under one key code, with a description, in places that keep their order. Relies
// on the toolkit's key codes only.
//
// A macro's words are its counted words: the keys to type, normally closed by the end
// mark 0xFFFF, at which playback stops. A macro has at least one word.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tui/keys.h"

namespace zr::settings {

inline constexpr int kMacroTableSize = 100;
// The recording buffer's room, and so the most counted words a macro can have.
inline constexpr int kMacroCapacity = 1000;
inline constexpr tui::KeyCode kMacroEndMark = 0xFFFF;
inline constexpr size_t kMacroDescriptionMax = 255;

struct Macro {
  std::vector<tui::KeyCode> words;
  std::string description;
  bool operator==(const Macro&) const = default;
};

enum class MacroStoreResult {
  kStored,
  kNotStored,  // a macro without words is never stored (the table stays as it was)
  kTableFull,  // the key had no macro and all 100 places are taken
  kTooLong,    // more words than the recording buffer holds, or a description over 255
};

class MacroTable {
 public:
  struct Entry {
    tui::KeyCode key = 0;
    Macro macro;
  };

  // Stores `macro` under `key`: in the key's own place when it has a macro, else in the
  // first free place. On any result but kStored the table is unchanged.
  MacroStoreResult Store(tui::KeyCode key, Macro macro);
  // Frees the key's place; false when it had no macro.
  bool Remove(tui::KeyCode key);
  const Macro* Find(tui::KeyCode key) const;
  void Clear();
  int Count() const;
  // The defined macros in table order (by place).
  std::vector<Entry> Entries() const;

 private:
  std::array<std::optional<Entry>, kMacroTableSize> places_;
};

// The program's table, filled by LoadMacros and written by SaveMacros.
MacroTable& Macros();

}  // namespace zr::settings
