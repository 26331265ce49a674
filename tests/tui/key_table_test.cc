// The memo key table: its byte layout, the default bindings, addition with replacement
// and the full table, and the matching of sequences.
#include "tui/key_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace zr::tui {
namespace {

using Bytes = std::vector<uint8_t>;

// The used bytes are 0 to 190, so index 191 holds the closing zero, which UsedBytes does not
// count.
TEST(KeyTableTest, DefaultHas53EntriesIn191Bytes) {
  const KeyTable table = KeyTable::Default();
  EXPECT_EQ(table.Entries().size(), 53u);
  EXPECT_EQ(table.UsedBytes(), 191u);
  EXPECT_EQ(table.Bytes()[191], 0);
}

TEST(KeyTableTest, EntriesAreLengthKeysCommand) {
  KeyTable table;
  ASSERT_TRUE(table.Add(56, 1, AltKey('R')));
  ASSERT_TRUE(table.Add(45, 2, CtrlKey('K'), 2));
  ASSERT_TRUE(table.Add(4, 1, kEsc));
  // The length byte counts the key bytes and the command, but not itself. Alt-R has no character,
  // so it is stored as 0 and its scan code 19: 3, 0, 19, 56. Ctrl-K followed by 2 gives 3, 11, 2,
  // 45, and Esc gives 2, 27, 4. That makes 4 + 4 + 3 = 11 bytes before the closing zero.
  const Bytes expected = {3, 0, 19, 56, 3, 11, 2, 45, 2, 27, 4, 0};
  EXPECT_EQ(Bytes(table.Bytes().begin(), table.Bytes().begin() + 12), expected);
  EXPECT_EQ(table.UsedBytes(), 11u);
}

struct DefaultCase {
  const char* name;
  std::vector<KeyCode> keys;  // after the first: as typed for the second key
  KeyMatch match;
  // Compared only when the match is kCommand; the other cases put 0 here.
  MemoCommand command;
};

class DefaultLookupTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultLookupTest, Matches) {
  const DefaultCase& c = GetParam();
  const KeyTable table = KeyTable::Default();
  // The first key keeps its own bytes while later keys are folded to control codes. That is why
  // Ctrl-Q followed by 'R', 'r' or Ctrl-R ends in the same byte, 18, and finds the same entry.
  Bytes typed = KeyBytes(c.keys[0]);
  for (size_t i = 1; i < c.keys.size(); ++i) {
    const Bytes more = FollowingKeyBytes(c.keys[i]);
    typed.insert(typed.end(), more.begin(), more.end());
  }
  const KeyLookup found = table.Lookup(typed);
  EXPECT_EQ(found.match, c.match);
  if (c.match == KeyMatch::kCommand) {
    EXPECT_EQ(found.command, c.command);
  }
}

// Ctrl-Q alone is only the start of longer entries and so reports kPrefix. Ctrl-Q and then Down
// adds the two bytes of a key without a character, which continue no entry, so the lookup ends in
// kNone instead of waiting for more.
INSTANTIATE_TEST_SUITE_P(
    Keys, DefaultLookupTest,
    ::testing::Values(
        DefaultCase{"Down", {kDown}, KeyMatch::kCommand, memo::kLineDown},
        DefaultCase{"CtrlX", {CtrlKey('X')}, KeyMatch::kCommand, memo::kLineDown},
        DefaultCase{"Esc", {kEsc}, KeyMatch::kCommand, memo::kExit},
        DefaultCase{"MouseRight", {kMouseRight}, KeyMatch::kCommand, memo::kExit},
        DefaultCase{"AltR", {AltKey('R')}, KeyMatch::kCommand, memo::kReformatAll},
        DefaultCase{"F1", {kF1}, KeyMatch::kCommand, memo::kHelp},
        DefaultCase{"MouseBoth", {kMouseBoth}, KeyMatch::kCommand, memo::kHelp},
        DefaultCase{"CtrlQAlone", {CtrlKey('Q')}, KeyMatch::kPrefix, 0},
        DefaultCase{"CtrlQUpperR", {CtrlKey('Q'), 'R'}, KeyMatch::kCommand, memo::kTextStart},
        DefaultCase{"CtrlQLowerR", {CtrlKey('Q'), 'r'}, KeyMatch::kCommand, memo::kTextStart},
        DefaultCase{
            "CtrlQCtrlR", {CtrlKey('Q'), CtrlKey('R')}, KeyMatch::kCommand, memo::kTextStart},
        DefaultCase{"CtrlOLowerW", {CtrlKey('O'), 'w'}, KeyMatch::kCommand, memo::kToggleWrap},
        DefaultCase{"CtrlQThenDown", {CtrlKey('Q'), kDown}, KeyMatch::kNone, 0},
        DefaultCase{"CtrlKIsUnbound", {CtrlKey('K')}, KeyMatch::kNone, 0},
        DefaultCase{"AltXIsUnbound", {AltKey('X')}, KeyMatch::kNone, 0},
        DefaultCase{"PlainLetter", {'a'}, KeyMatch::kNone, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyTableTest, AddingExistingKeysReplacesTheCommand) {
  KeyTable table = KeyTable::Default();
  const size_t used = table.UsedBytes();
  ASSERT_TRUE(table.Add(38, 1, AltKey('R')));
  // The command byte is overwritten in place, so neither the size nor the number of entries
  // changes.
  EXPECT_EQ(table.UsedBytes(), used);
  EXPECT_EQ(table.Entries().size(), 53u);
  const Bytes altR = KeyBytes(AltKey('R'));
  EXPECT_EQ(table.Lookup(altR).command, 38);
}

TEST(KeyTableTest, NewEntryIsAppendedAndFound) {
  KeyTable table = KeyTable::Default();
  ASSERT_TRUE(table.Add(45, 2, CtrlKey('K'), 2));
  // 191 bytes plus a length byte, two key bytes and the command.
  EXPECT_EQ(table.UsedBytes(), 195u);
  const Bytes typed = {11, 2};
  EXPECT_EQ(table.Lookup(typed).command, 45);
  const Bytes prefix = {11};
  EXPECT_EQ(table.Lookup(prefix).match, KeyMatch::kPrefix);
}

TEST(KeyTableTest, AdditionFailsWhenTheEntryAndClosingZeroDoNotFit) {
  KeyTable table;
  // 4-byte entries: 82 of them use 328 bytes, leaving 3 free.
  int added = 0;
  // Character 0 makes each key take two bytes, which gives the 4-byte entries. The loop ends at
  // the first Add that is refused, and the refused key is not counted.
  for (uint8_t scan = 1; table.Add(40, 1, MakeKey(scan, 0)); ++scan) ++added;
  EXPECT_EQ(added, 82);
  EXPECT_EQ(table.UsedBytes(), 328u);
  // A 3-byte entry needs 2 + 2 = 4 free bytes: it fails as well.
  EXPECT_FALSE(table.Add(41, 1, 'a'));
  // Replacing an existing entry still works in a full table.
  EXPECT_TRUE(table.Add(42, 1, MakeKey(1, 0)));
  EXPECT_EQ(table.Lookup(KeyBytes(MakeKey(1, 0))).command, 42);
  // The refused additions must not have written over the closing zero behind the last entry.
  EXPECT_EQ(table.Bytes()[328], 0);
}

TEST(KeyTableTest, ThreeByteEntryFitsWithExactlyFourBytesFree) {
  KeyTable table;
  // 81 entries of 4 bytes take 324 of the 331 bytes.
  for (uint8_t scan = 1; scan <= 81; ++scan) ASSERT_TRUE(table.Add(40, 1, MakeKey(scan, 0)));
  ASSERT_TRUE(table.Add(40, 1, 'a'));  // 324 + 3 = 327 used, 4 free
  ASSERT_TRUE(table.Add(40, 1, 'b'));  // exactly n + 2 = 4 free: fits, 330 used
  EXPECT_EQ(table.UsedBytes(), 330u);
  // With 330 bytes used, the one byte left belongs to the closing zero.
  EXPECT_FALSE(table.Add(40, 1, 'c'));
}

// A sequence has one or two keys. A refused count leaves the table untouched, so it is still empty
// afterwards.
TEST(KeyTableTest, BadKeyCountIsRefused) {
  KeyTable table;
  EXPECT_FALSE(table.Add(40, 0, 'a'));
  EXPECT_FALSE(table.Add(40, 3, 'a'));
  EXPECT_EQ(table.UsedBytes(), 0u);
}

TEST(KeyTableTest, CopiesAreIndependentValues) {
  KeyTable original = KeyTable::Default();
  KeyTable copy = original;
  ASSERT_TRUE(copy.Add(47, 1, AltKey('X')));
  EXPECT_NE(copy, original);
  EXPECT_EQ(original.Lookup(KeyBytes(AltKey('X'))).match, KeyMatch::kNone);
}

TEST(KeyTableTest, FromBytesRoundTripsAndRejectsDamage) {
  const KeyTable table = KeyTable::Default();
  const auto again = KeyTable::FromBytes(table.Bytes());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, table);

  Bytes overrun(KeyTable::kSize, 0);
  // The next length byte is looked for at 0 + 1 + 250 = 251. The 100 found there leads on to 352,
  // beyond the 331 bytes of the table.
  overrun[0] = 250;  // runs past the end, no closing 0 inside
  overrun[251] = 100;
  EXPECT_FALSE(KeyTable::FromBytes(overrun).has_value());

  Bytes tooShort(KeyTable::kSize, 0);
  // A length of 1 leaves room for the command alone.
  tooShort[0] = 1;  // an entry without a key byte
  EXPECT_FALSE(KeyTable::FromBytes(tooShort).has_value());

  // Ten zeros would read as an empty table, but the input must have the full table size.
  EXPECT_FALSE(KeyTable::FromBytes(Bytes(10, 0)).has_value());
}

// Letters of either case and their Ctrl forms all become the letter's place in the alphabet, so
// 'k' gives 11. Digits stay as they are, and a key without a character keeps its 0 and scan code.
// KeyBytes, used for the first key, leaves a plain letter alone.
TEST(KeyTableTest, FollowingKeysBecomeControlCodes) {
  EXPECT_EQ(FollowingKeyBytes('b'), Bytes{2});
  EXPECT_EQ(FollowingKeyBytes('B'), Bytes{2});
  EXPECT_EQ(FollowingKeyBytes(CtrlKey('B')), Bytes{2});
  EXPECT_EQ(FollowingKeyBytes('k'), Bytes{11});
  EXPECT_EQ(FollowingKeyBytes('1'), Bytes{'1'});
  EXPECT_EQ(FollowingKeyBytes(kF7), (Bytes{0, 65}));
  EXPECT_EQ(KeyBytes('b'), Bytes{'b'});
}

}  // namespace
}  // namespace zr::tui
