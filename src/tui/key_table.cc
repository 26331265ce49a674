// The memo key table: lookup, addition and the component's default bindings.
#include "tui/key_table.h"

#include <algorithm>

namespace zr::tui {

namespace {

// Walks the entries; `visit(offset, n)` returns true to stop early. Returns the offset
// of the closing 0 (or of the entry the walk stopped on).
template <typename Visit>
size_t WalkEntries(const std::array<uint8_t, KeyTable::kSize>& bytes, Visit visit) {
  // An entry fills n + 1 bytes: kUp is stored as 3, 0, 72, command, so the next entry starts 4
  // bytes on. A visitor that never returns true makes the walk end at the closing 0.
  size_t at = 0;
  while (at < bytes.size() && bytes[at] != 0) {
    const size_t n = bytes[at];
    if (visit(at, n)) return at;
    at += n + 1;
  }
  return at;
}

// The length byte counts the keys and the command, so the keys are the n - 1 bytes after it. `at`
// must be the offset of an entry, not of the closing 0, where the size would wrap around.
std::span<const uint8_t> EntryKeys(const std::array<uint8_t, KeyTable::kSize>& bytes, size_t at) {
  return std::span<const uint8_t>(bytes.data() + at + 1, bytes[at] - 1);
}

struct DefaultBinding {
  MemoCommand command;
  KeyCode first;
  KeyCode second;  // 0: a single key
};

// Ctrl-<letter> as the character it types, for the second key of a sequence.
constexpr KeyCode Ctl(char letter) {
  // Ctl('S') is 83 - 64 = 19, with scan code 0. The scan code is not missed, because KeyBytes
  // stores only the character when there is one.
  return static_cast<KeyCode>(letter - '@');
}

std::vector<DefaultBinding> DefaultBindings() {
  using namespace memo;
  return {
      // Single character keys (3 bytes each).
      {kWordLeft, CtrlKey('A'), 0},
      {kCharLeft, CtrlKey('S'), 0},
      {kCharRight, CtrlKey('D'), 0},
      {kWordRight, CtrlKey('F'), 0},
      {kLineUp, CtrlKey('E'), 0},
      {kLineDown, CtrlKey('X'), 0},
      {kPageUp, CtrlKey('R'), 0},
      {kPageDown, CtrlKey('C'), 0},
      {kScrollUp, CtrlKey('W'), 0},
      {kScrollDown, CtrlKey('Z'), 0},
      {kDeleteChar, CtrlKey('G'), 0},
      {kDeleteWord, CtrlKey('T'), 0},
      {kDeleteLine, CtrlKey('Y'), 0},
      {kDeleteLeft, kBackspace, 0},  // character 8, Ctrl-H too
      {kNewLine, kEnter, 0},
      {kNewLine, kCtrlEnter, 0},  // character 10
      {kInsertTab, kTab, 0},
      {kInsertControl, CtrlKey('P'), 0},
      {kToggleInsert, CtrlKey('V'), 0},
      {kReformatParagraph, CtrlKey('B'), 0},
      {kExit, kEsc, 0},
      // Keys without a character and two-key sequences (4 bytes each).
      {kLineUp, kUp, 0},
      {kLineDown, kDown, 0},
      {kCharLeft, kLeft, 0},
      {kCharRight, kRight, 0},
      {kLineStart, kHome, 0},
      {kLineEnd, kEnd, 0},
      {kPageUp, kPgUp, 0},
      {kPageDown, kPgDn, 0},
      {kWordLeft, kCtrlLeft, 0},
      {kWordRight, kCtrlRight, 0},
      {kTextStart, kCtrlHome, 0},
      {kTextEnd, kCtrlEnd, 0},
      {kWindowTop, kCtrlPgUp, 0},
      {kWindowBottom, kCtrlPgDn, 0},
      {kToggleInsert, kIns, 0},
      {kDeleteChar, kDel, 0},
      {kLineStart, CtrlKey('Q'), Ctl('S')},
      {kLineEnd, CtrlKey('Q'), Ctl('D')},
      {kWindowTop, CtrlKey('Q'), Ctl('E')},
      {kWindowBottom, CtrlKey('Q'), Ctl('X')},
      {kTextStart, CtrlKey('Q'), Ctl('R')},
      {kTextEnd, CtrlKey('Q'), Ctl('C')},
      {kDeleteLineEnd, CtrlKey('Q'), Ctl('Y')},
      {kGoBlockBegin, CtrlKey('Q'), Ctl('B')},
      {kGoBlockEnd, CtrlKey('Q'), Ctl('K')},
      {kToggleIndent, CtrlKey('O'), Ctl('I')},
      {kToggleWrap, CtrlKey('O'), Ctl('W')},
      {kReformatAll, AltKey('R'), 0},
      {kHelp, kF1, 0},
      {kHelp, kMouseBoth, 0},
      {kMouseCursor, kMouseLeft, 0},
      {kExit, kMouseRight, 0},
  };
}

// 'b' (98) becomes 'B' (66) and then 2, the same as Ctrl-B. Digits and other codes below 64 stay
// as they are, as do those above 95 that are not lower-case letters.
uint8_t FollowingByte(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
  if (ch >= 64 && ch <= 95) ch = static_cast<uint8_t>(ch - 64);
  return ch;
}

}  // namespace

std::vector<uint8_t> KeyBytes(KeyCode key) {
  if (CharOf(key) != 0) return {CharOf(key)};
  return {0, ScanOf(key)};
}

std::vector<uint8_t> FollowingKeyBytes(KeyCode key) {
  if (CharOf(key) != 0) return {FollowingByte(CharOf(key))};
  return {0, ScanOf(key)};
}

KeyTable KeyTable::Default() {
  KeyTable table;
  for (const DefaultBinding& b : DefaultBindings()) {
    // A second key of 0 marks a single-key binding. The result of Add can be ignored here, since
    // the 191 bytes of defaults and their closing 0 fit the table.
    table.Add(b.command, b.second == 0 ? 1 : 2, b.first, b.second);
  }
  return table;
}

std::optional<KeyTable> KeyTable::FromBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() != kSize) return std::nullopt;
  KeyTable table;
  std::copy(bytes.begin(), bytes.end(), table.bytes_.begin());
  size_t at = 0;
  while (at < kSize && bytes[at] != 0) {
    // A length of 1 would leave no room for a key, and EntryKeys would return an empty span for
    // it.
    if (bytes[at] < 2) return std::nullopt;
    at += bytes[at] + 1;
  }
  // Reached both when the last entry runs past the end and when the entries fill the table
  // exactly, leaving no place for the closing 0.
  if (at >= kSize) return std::nullopt;
  return table;
}

// The second key is stored as KeyBytes gives it, without the folding of FollowingKeyBytes. The
// defaults already pass it as a control character through Ctl.
bool KeyTable::Add(MemoCommand command, int keyCount, KeyCode first, KeyCode second) {
  if (keyCount != 1 && keyCount != 2) return false;
  std::vector<uint8_t> keys = KeyBytes(first);
  if (keyCount == 2) {
    const std::vector<uint8_t> more = KeyBytes(second);
    keys.insert(keys.end(), more.begin(), more.end());
  }
  return AddBytes(command, keys);
}

bool KeyTable::AddBytes(MemoCommand command, const std::vector<uint8_t>& keys) {
  const size_t found = WalkEntries(bytes_, [&](size_t at, size_t) {
    const auto existing = EntryKeys(bytes_, at);
    return std::equal(existing.begin(), existing.end(), keys.begin(), keys.end());
  });
  // A nonzero byte means the walk stopped on an entry with these keys; a 0 means it reached the
  // end. Only the command, the entry's last byte, is then replaced, so rebinding works even in a
  // full table.
  if (found < kSize && bytes_[found] != 0) {
    bytes_[found + bytes_[found]] = command;
    return true;
  }
  const size_t n = keys.size() + 1;
  // The entry takes n + 1 bytes and the new closing 0 one more. For a single character key n is 2,
  // so 4 bytes must be free, counting the old closing 0 that gets overwritten.
  if (kSize - found < n + 2) return false;
  bytes_[found] = static_cast<uint8_t>(n);
  std::copy(keys.begin(), keys.end(), bytes_.begin() + static_cast<long>(found) + 1);
  bytes_[found + n] = command;
  // Must be written: a table loaded by FromBytes can hold other bytes after its old closing 0, and
  // they would be read as entries.
  bytes_[found + n + 1] = 0;
  return true;
}

// With the defaults, {17} (Ctrl-Q) gives kPrefix, and {17, 19} gives kCommand with kLineStart. An
// empty span gives kPrefix as soon as the table has an entry.
KeyLookup KeyTable::Lookup(std::span<const uint8_t> keys) const {
  KeyLookup result;
  WalkEntries(bytes_, [&](size_t at, size_t) {
    const auto existing = EntryKeys(bytes_, at);
    if (existing.size() < keys.size()) return false;
    if (!std::equal(keys.begin(), keys.end(), existing.begin())) return false;
    // An exact match ends the walk and replaces a prefix noted earlier. A longer entry only notes
    // the prefix and lets the walk go on, because an exact one may still follow. So a key bound
    // alone hides the sequences that begin with it.
    if (existing.size() == keys.size()) {
      result = {KeyMatch::kCommand, bytes_[at + bytes_[at]]};
      return true;
    }
    result.match = KeyMatch::kPrefix;
    return false;
  });
  return result;
}

std::vector<KeyEntry> KeyTable::Entries() const {
  std::vector<KeyEntry> entries;
  WalkEntries(bytes_, [&](size_t at, size_t n) {
    const auto keys = EntryKeys(bytes_, at);
    entries.push_back({std::vector<uint8_t>(keys.begin(), keys.end()), bytes_[at + n]});
    return false;
  });
  return entries;
}

size_t KeyTable::UsedBytes() const {
  return WalkEntries(bytes_, [](size_t, size_t) { return false; });
}

KeyTable& CurrentMemoKeys() {
  // Built from the defaults on the first call. Callers get a reference to the one table, so a
  // binding added through it lasts until the table is changed or assigned again.
  static KeyTable table = KeyTable::Default();
  return table;
}

}  // namespace zr::tui
