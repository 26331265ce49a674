// Owns the memo component's key table: a fixed 331-byte table that maps keys and two-key
// sequences to command codes, the component's default bindings, and the program-wide
// current table that every memo view reads (the screen services save and restore it).
//
//   Layout: entries one after another from byte 0, then a closing 0 byte.
//   entry   1 byte   n, the entry's length after this byte minus one (n >= 2)
//           n-1      key bytes: a character key is its character code; a key without
//                    a character is 0 then its scan code (Alt-R = 0,19; F1 = 0,59)
//           1 byte   the command code
//   Invariants: no two entries have the same key bytes; the entries and the closing 0
//   fit the 331 bytes, so an addition needs n + 2 free bytes (the entry and a new 0).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tui/keys.h"
#include "tui/memo_command.h"

namespace zr::tui {

// The bytes by which a key is looked up and stored: {char} or {0, scan}.
std::vector<uint8_t> KeyBytes(KeyCode key);
// The bytes of the second and later keys of a sequence as they are matched: a letter is
// upper-cased and codes 64 to 95 become control codes (so "b", "B" and Ctrl-B are 2).
std::vector<uint8_t> FollowingKeyBytes(KeyCode key);

enum class KeyMatch { kNone, kPrefix, kCommand };

struct KeyLookup {
  KeyMatch match = KeyMatch::kNone;
  MemoCommand command = 0;  // for kCommand
};

struct KeyEntry {
  std::vector<uint8_t> keys;
  MemoCommand command = 0;
  bool operator==(const KeyEntry&) const = default;
};

class KeyTable {
 public:
  static constexpr size_t kSize = 331;

  // An empty table (only the closing 0).
  KeyTable() = default;
  // The component's own bindings: 53 entries, 191 bytes.
  static KeyTable Default();
  // A table from raw bytes; std::nullopt when they do not hold a well-formed table
  // (an entry running past the end, an entry shorter than one key byte, no closing 0).
  static std::optional<KeyTable> FromBytes(std::span<const uint8_t> bytes);

  // Binds one key or a two-key sequence (keyCount 1 or 2) to `command`. An existing entry
  // with the same keys gets the new command; otherwise the entry is appended when it
  // fits. False when it does not fit or keyCount is not 1 or 2.
  bool Add(MemoCommand command, int keyCount, KeyCode first, KeyCode second = 0);

  // Looks up the key bytes typed so far.
  KeyLookup Lookup(std::span<const uint8_t> keys) const;

  std::vector<KeyEntry> Entries() const;
  size_t UsedBytes() const;  // entry bytes, without the closing 0
  const std::array<uint8_t, kSize>& Bytes() const { return bytes_; }
  bool operator==(const KeyTable&) const = default;

 private:
  bool AddBytes(MemoCommand command, const std::vector<uint8_t>& keys);

  std::array<uint8_t, kSize> bytes_{};
};

// The table memo views look their keys up in. It starts as KeyTable::Default(); users of
// the component add their own bindings to it, and the screen services save it before and
// restore it after each user.
KeyTable& CurrentMemoKeys();

}  // namespace zr::tui
