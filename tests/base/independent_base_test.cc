// A message base written byte by byte from the data and index file layouts, the way
// another tool would write it, and read through the keyed store, the message base and
// the pack. Every byte that carries no meaning (bytes behind string lengths, the
// reserved header bytes, slot bytes behind the record, page bytes behind the last item,
// row 0 outside the index headers, pages no index owns) holds non-zero junk, so a reader
// that depends on any of them fails here.
//
// The base: nine records in slots 1..12 of two BBSs; record 5 spans a continuation slot
// (slot 4, written before its first slot); record 6 is killed but keeps its keys; slots
// 3 and 7 form the free chain 3 -> 7 -> end. Index 1 is a root (page 3) over two leaves
// (pages 1 and 2), index 2 a root (page 1) over pages 2 and 3, the others single leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/message_base.h"
#include "base/pack.h"
#include "base/search_example.h"
#include "message_base_fixture.h"
#include "platform/file.h"
#include "store/keyed_store.h"

namespace zr::base {
namespace {

// Size of a slot in bytes, and of the data file's header block, so slot n starts at byte n * 512.
// The last 6 bytes of a slot hold its count and link, which leaves 506 for content, or 505 in a
// continuation slot with its leading byte.
constexpr int kSlot = 512;
// Declared key length of each index, with index n at position n - 1. Page sizes, part offsets and
// the filler behind each key derive from these, so a changed length moves every later part of the
// index row.
constexpr int kKeyLengths[7] = {15, 15, 15, 8, 1, 33, 34};
constexpr int32_t kFarFuture = 600000;  // an import day after any test day
// Lies below the DateLimit of 1000 used in the pack by date, so messages 2, 8 and 11 are the ones
// dropped there.
constexpr int32_t kLongAgo = 100;

// One row describes a message both as input and as expected result: the writers turn it into file
// bytes, and the tests compare what the store returns with the same row. Changing a value
// therefore also means adjusting its hand-made keys and the reference lists in the tests.
struct HandMessage {
  // The number of the message's first slot, which is also its record reference. It must avoid
  // slots 3, 4 and 7, which DataFile fills itself.
  int32_t ref;
  // Becomes the first four bytes of the record. Only message 6 has 1 here, and its keys are still
  // written to all seven indexes.
  int32_t deleted;
  const char* bbs;
  const char* conference;
  const char* to;
  const char* subject;
  // Kept as typed, blanks included. " 12 " is stored with its blanks in the record, while the
  // index 1 key holds "12" moved to the left and padded to four bytes.
  const char* number;
  uint8_t personalRead;
  int32_t importDate;
  // Decides whether the record fits one slot. Twelve lines give message 5 a text of 712 bytes, and
  // with the 165 bytes before it a record of 877; no other message exceeds 506.
  int textLines;
  // Keys of indexes 1-5 as stored, then the stored keys of indexes 6 and 7 in hex.
  const char* keys[5];
  // Hex because the packed key contains zero bytes, at which a plain C string would end. The 66
  // digits make 33 bytes.
  const char* key6Hex;
  // In this table it is key 6 with one more zero byte, 34 in all.
  const char* key7Hex;
};

// The stored keys were worked out from the key table by hand (padding, folding through
// the code page 437 table, the 5- and 6-bit packing, the cut to the declared length).
const HandMessage kMessages[] = {
    {1,
     0,
     "MYBBS",
     "General",
     "YOU",
     "Welcome",
     "100",
     0,
     kFarFuture,
     1,
     {"MYBBGENERAL100 ", "YOU            ", "GENERAL        ", "MYBBS   ", "0"},
     "6e442980009e5ba5ca1b00000000000000de5b23bed94000000000000000000000",
     "6e442980009e5ba5ca1b00000000000000de5b23bed9400000000000000000000000"},
    {2,
     0,
     "MYBBS",
     "General",
     "ALICE",
     "Re: Welcome",
     "101",
     1,
     kLongAgo,
     1,
     {"MYBBGENERAL101 ", "ALICE          ", "GENERAL        ", "MYBBS   ", "1"},
     "6e442980009e5ba5ca1b00000000000000ca5680de5b23bed94000000000000000",
     "6e442980009e5ba5ca1b00000000000000ca5680de5b23bed9400000000000000000"},
    {5,
     0,
     "MYBBS",
     "Programming",
     "YOU",
     "Long one",
     "1234567",
     0,
     kFarFuture,
     12,
     {"MYBBPROGRAM1234", "YOU            ", "PROGRAMMING    ", "MYBBS   ", "0"},
     "6e44298000c32be7ca1b6da6e9c0000000b2fba702fba500000000000000000000",
     "6e44298000c32be7ca1b6da6e9c0000000b2fba702fba50000000000000000000000"},
    {6,
     1,
     "MYBBS",
     "General",
     "YOU",
     "Killed",
     "102",
     0,
     kFarFuture,
     1,
     {"MYBBGENERAL102 ", "YOU            ", "GENERAL        ", "MYBBS   ", "0"},
     "6e442980009e5ba5ca1b00000000000000ae9b2c96400000000000000000000000",
     "6e442980009e5ba5ca1b00000000000000ae9b2c9640000000000000000000000000"},
    {8,
     0,
     "ABC1",
     "\x84"
     "ccent",
     "YOU",
     "Accents",
     " 12 ",
     0,
     kLongAgo,
     1,
     {"ABC1\x8e"
      "CCENT 12  ",
      "YOU            ",
      "\x8e"
      "CCENT         ",
      "ABC1    ", "0"},
     "08860000000238e5bb40000000000000008638e5bb4cc000000000000000000000",
     "08860000000238e5bb40000000000000008638e5bb4cc00000000000000000000000"},
    {9,
     0,
     "ABC1",
     "\x8e"
     "CCENT",
     "BOB",
     "Folded",
     "13",
     1,
     kFarFuture,
     2,
     {"ABC1\x8e"
      "CCENT 13  ",
      "BOB            ",
      "\x8e"
      "CCENT         ",
      "ABC1    ", "1"},
     "08860000000238e5bb40000000000000009afb2496400000000000000000000000",
     "08860000000238e5bb40000000000000009afb249640000000000000000000000000"},
    {10,
     0,
     "ABC1",
     "Chat",
     "YOU",
     "Hello there",
     "7",
     0,
     kFarFuture,
     1,
     {"ABC1CHAT   7   ", "YOU            ", "CHAT           ", "ABC1    ", "0"},
     "08860000008e8874000000000000000000a25b2cbc0d2897294000000000000000",
     "08860000008e8874000000000000000000a25b2cbc0d289729400000000000000000"},
    {11,
     0,
     "MYBBS",
     "General",
     "YOU",
     "Welcome",
     "100",
     0,
     kLongAgo,
     1,
     {"MYBBGENERAL100 ", "YOU            ", "GENERAL        ", "MYBBS   ", "0"},
     "6e442980009e5ba5ca1b00000000000000de5b23bed94000000000000000000000",
     "6e442980009e5ba5ca1b00000000000000de5b23bed9400000000000000000000000"},
    {12,
     0,
     "ABC1",
     "Chat",
     "CAROL",
     "Chat again",
     "8",
     0,
     kFarFuture,
     3,
     {"ABC1CHAT   8   ", "CAROL          ", "CHAT           ", "ABC1    ", "0"},
     "08860000008e88740000000000000000008e88740219e1a6e00000000000000000",
     "08860000008e88740000000000000000008e88740219e1a6e0000000000000000000"},
};

using Bytes = std::vector<uint8_t>;

// Non-zero filler from a fixed sequence, so that every run writes the same files.
class Junk {
 public:
  // The remainder is 0 to 254, so adding 1 gives 1 to 255 and never zero. The state wraps modulo
  // 2^32, which is defined for unsigned arithmetic.
  uint8_t Next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<uint8_t>(1 + (state_ >> 16) % 255);
  }
  void Fill(Bytes& out, size_t count) {
    for (size_t i = 0; i < count; ++i) out.push_back(Next());
  }

 private:
  // One Junk object is passed by reference through both file writers, so each byte drawn shifts
  // all filler that follows. An added or reordered Fill changes the junk but not the meaningful
  // bytes.
  uint32_t state_ = 20261222u;
};

// Low byte first, as in all the integers of both files.
void Int16(Bytes& out, uint16_t v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8);
}
void Int32(Bytes& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) out.push_back((u >> shift) & 0xFF);
}
// Overwrites four bytes in place instead of appending, so the buffer must already reach at + 4.
// IndexFile uses it to lay header values over the junk.
void Put32(Bytes& out, size_t at, int32_t v) {
  Bytes b;
  Int32(b, v);
  std::copy(b.begin(), b.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
}
// Takes width + 1 bytes: the length, the characters, then junk up to the width. The string must
// not be longer than the width, because the unsigned subtraction for the filler would wrap to a
// huge count. "YOU" in a width of 30 gives the byte 3, three letters and 27 junk bytes.
void LengthString(Bytes& out, const std::string& s, size_t width, Junk& junk) {
  out.push_back(static_cast<uint8_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
  junk.Fill(out, width - s.size());
}
// Zero bytes are appended like any others, so the result keeps its full declared length. Reading
// stops at the end of the string or before a single leftover digit.
std::string FromHex(const char* hex) {
  std::string out;
  for (const char* p = hex; p[0] && p[1]; p += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
  }
  return out;
}
// The index runs from 1 to 7: the first five keys are stored as text, the last two decoded from
// hex.
std::string StoredKey(const HandMessage& m, int index) {
  if (index <= 5) return m.keys[index - 1];
  return FromHex(index == 6 ? m.key6Hex : m.key7Hex);
}

// The closing byte 26 belongs to the text and counts in its stored length. Both the data file and
// the expected values in the tests come from here, so they cannot drift apart.
std::string TextOf(const HandMessage& m) {
  std::string text;
  for (int i = 1; i <= m.textLines; ++i) {
    text += "Line " + std::to_string(i) + " of " + m.subject +
            ", written out to make the message long.\r\n";
  }
  return text + '\x1a';
}

// Lays the fields out in the stored order, without padding between them, which puts the text at
// byte 165. The values computed from the reference differ between neighbouring messages, so a
// record read from the wrong slot shows up. The sequential scan test repeats these formulas and
// must change with them.
Bytes RecordOf(const HandMessage& m, Junk& junk) {
  const std::string text = TextOf(m);
  Bytes r;
  Int32(r, m.deleted);
  LengthString(r, m.conference, 15, junk);
  LengthString(r, m.to, 30, junk);
  LengthString(r, "SENDER OF " + std::string(m.number), 30, junk);
  LengthString(r, m.subject, 30, junk);
  LengthString(r, m.number, 10, junk);
  LengthString(r, "0", 10, junk);
  Int32(r, 142445 + m.ref);  // Date
  Int32(r, 3600 + m.ref);    // Time
  r.push_back(m.ref % 2);    // Security
  r.push_back(1);            // ReadFlag
  // The count excludes the 165 bytes before the text. It takes two bytes, so a text must stay
  // below 65536.
  Int16(r, static_cast<uint16_t>(text.size()));
  r.push_back(m.ref % 3 == 0 ? 2 : 1);  // EchoFlag
  r.push_back(0);                       // Outgoing
  Int32(r, m.importDate);
  LengthString(r, m.bbs, 8, junk);
  r.push_back(m.personalRead);
  junk.Fill(r, 2);  // reserved
  r.insert(r.end(), text.begin(), text.end());
  return r;
}

// One slot: its content bytes at `offset`, junk up to the count, the count and next slot.
Bytes Slot(const Bytes& head, const uint8_t* part, size_t count, int32_t next, Junk& junk) {
  // The head is empty for a first slot and one byte for a continuation. It takes room from the 506
  // content bytes but is not part of the stored count: slot 4 holds 1 head byte, 371 record bytes
  // and 134 of junk, with a count of 371.
  Bytes s = head;
  s.insert(s.end(), part, part + count);
  junk.Fill(s, kSlot - 6 - s.size());
  Int16(s, static_cast<uint16_t>(count));
  Int32(s, next);
  return s;
}

// Builds the slots by number first and joins them afterwards, because the continuation of message
// 5 sits before its first slot. Slots 1 to 12 must all be filled, by a message, the continuation
// or the free chain.
Bytes DataFile(Junk& junk) {
  // Element 0 stays empty so that the position equals the slot number; the header block takes its
  // place in the file.
  std::vector<Bytes> slots(13);
  for (const HandMessage& m : kMessages) {
    const Bytes rec = RecordOf(m, junk);
    const size_t first = std::min<size_t>(rec.size(), 506);
    int32_t next = 0;
    if (rec.size() > 506) {  // the only long record: its continuation lies in slot 4
      // An EXPECT and not an ASSERT, since a fatal assertion can only be used in a function that
      // returns void.
      EXPECT_LE(rec.size(), 506u + 505u);
      slots[4] = Slot({1}, rec.data() + 506, rec.size() - 506, 0, junk);
      next = 4;
    }
    slots[m.ref] = Slot({}, rec.data(), first, next, junk);
  }
  // A free slot keeps the number of the next free one in its first four bytes, where a record has
  // its deleted value; -1 ends the chain. The header's first free slot and freed count below must
  // agree with these two pairs.
  for (auto [slot, link] : {std::pair{3, 7}, std::pair{7, -1}}) {
    slots[slot].clear();
    Int32(slots[slot], link);
    junk.Fill(slots[slot], kSlot - 4);
  }
  Bytes dat;
  Int32(dat, 3);   // first free slot
  Int32(dat, 2);   // freed slots
  Int32(dat, 12);  // highest slot
  Int32(dat, kSlot);
  Int32(dat, 7);
  // Sits at byte 20, behind five 4-byte integers. The repair test sets the mark through that
  // offset.
  dat.push_back(0);  // in-use mark
  junk.Fill(dat, kSlot - dat.size());
  for (size_t s = 1; s < slots.size(); ++s) {
    // A slot of another length would shift all later ones and make every reference after it point
    // to the wrong place.
    EXPECT_EQ(slots[s].size(), static_cast<size_t>(kSlot)) << "slot " << s;
    dat.insert(dat.end(), slots[s].begin(), slots[s].end());
  }
  return dat;
}

// A page is a 2-byte count, a 4-byte left child and room for 62 items. An item takes 4 bytes of
// reference, 4 of child, 1 of length and the key. For index 1 that is 6 + 62 * 24 = 1494 bytes.
int PageSize(int index) {
  return 6 + 62 * (kKeyLengths[index - 1] + 9);
}
// Each row of the index file holds one page of every index, side by side in index order. Index 1
// starts at 0, index 2 at 1494, index 4 at 4482.
int PartOffset(int index) {
  int offset = 0;
  for (int k = 1; k < index; ++k) offset += PageSize(k);
  return offset;
}
// The offset an eighth index would have is the sum of all seven page sizes, 11450 bytes.
int RowSize() {
  return PartOffset(8);
}

using Pair = std::pair<std::string, int32_t>;  // (stored key, reference)

// Every pair of an index in key order: unsigned bytes, shorter prefix first, then ref.
std::vector<Pair> SortedPairs(int index) {
  // This order serves twice: WriteTree cuts the pages from it, and the tests expect cursors to
  // follow it. Messages 1 and 11 have the same key in index 1, so the reference puts 1 first. The
  // killed message 6 is included.
  std::vector<Pair> pairs;
  for (const HandMessage& m : kMessages) pairs.emplace_back(StoredKey(m, index), m.ref);
  std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    const std::string_view ka = a.first, kb = b.first;
    const auto ua = std::basic_string_view<unsigned char>(
        reinterpret_cast<const unsigned char*>(ka.data()), ka.size());
    const auto ub = std::basic_string_view<unsigned char>(
        reinterpret_cast<const unsigned char*>(kb.data()), kb.size());
    return ua != ub ? ua < ub : a.second < b.second;
  });
  return pairs;
}

// The child is the page with the keys that sort after this item and before the next one; 0 in a
// leaf.
struct Item {
  Pair pair;
  int32_t child;
};

// Places a page at its row and its index's part of that row. Only the bytes built here are copied,
// so the junk already in the buffer remains behind the last item. The items must come in sorted,
// at most 62 of them, and the left child leads to the keys before the first item.
void WritePage(Bytes& ix, int index, int page, int32_t leftChild, const std::vector<Item>& items,
               Junk& junk) {
  Bytes p;
  Int16(p, static_cast<uint16_t>(items.size()));
  Int32(p, leftChild);
  const auto keyLength = static_cast<size_t>(kKeyLengths[index - 1]);
  for (const Item& item : items) {
    Int32(p, item.pair.second);
    Int32(p, item.child);
    LengthString(p, item.pair.first, keyLength, junk);
  }
  std::copy(p.begin(), p.end(),
            ix.begin() + static_cast<std::ptrdiff_t>(page * RowSize() + PartOffset(index)));
}

// Index 1: leaves 1 and 2 under root 3; index 2: root 1 over leaves 2 and 3; others one
// leaf. Returns (root, highest page).
std::pair<int, int> WriteTree(Bytes& ix, int index, Junk& junk) {
  const std::vector<Pair> pairs = SortedPairs(index);
  auto leaf = [&](size_t from, size_t to) {
    std::vector<Item> items;
    for (size_t i = from; i < to; ++i) items.push_back({pairs[i], 0});
    return items;
  };
  if (index > 2) {
    WritePage(ix, index, 1, 0, leaf(0, pairs.size()), junk);
    return {1, 1};
  }
  // With nine pairs the middle is 4, so each leaf gets four items and the root one. In index 1 the
  // root holds message 1 and the right leaf starts with message 11, which has the same key. In
  // index 2 the keys for "YOU" run through the left leaf, the root and the right leaf.
  const size_t middle = pairs.size() / 2;
  // The two indexes number their pages differently, so a reader that takes the root to be page 1
  // or the last page fails on one of them.
  const int left = index == 1 ? 1 : 2, right = index == 1 ? 2 : 3, root = index == 1 ? 3 : 1;
  WritePage(ix, index, left, 0, leaf(0, middle), junk);
  // Starts behind the middle pair, which is stored in the root alone; repeating it in a leaf would
  // yield it twice in a walk.
  WritePage(ix, index, right, 0, leaf(middle + 1, pairs.size()), junk);
  WritePage(ix, index, root, left, {{pairs[middle], right}}, junk);
  return {root, 3};
}

Bytes IndexFile(Junk& junk) {
  Bytes ix;
  // Four rows: row 0 for the headers and pages 1 to 3. Filling them before anything else leaves
  // junk in rows 2 and 3 for the indexes that have a single leaf.
  junk.Fill(ix, static_cast<size_t>(4 * RowSize()));
  for (int index = 1; index <= 7; ++index) {
    // The tree goes in first because its root and highest page are needed for the header, which
    // lies at the same part offset in row 0.
    const auto [root, highest] = WriteTree(ix, index, junk);
    const size_t at = static_cast<size_t>(PartOffset(index));
    Put32(ix, at + 0, -1);  // no free page
    Put32(ix, at + 4, 0);
    Put32(ix, at + 8, highest);
    Put32(ix, at + 12, PageSize(index));
    Put32(ix, at + 16, root);
    ix[at + 20] = 1;  // duplicates allowed; byte 21 stays junk
    // Counts all nine keys, the killed message's included, and must equal the number of items in
    // the tree.
    Put32(ix, at + 22, static_cast<int32_t>(std::size(kMessages)));
  }
  return ix;
}

const HandMessage& ByRef(int32_t ref) {
  for (const HandMessage& m : kMessages) {
    if (m.ref == ref) return m;
  }
  throw std::out_of_range("no message " + std::to_string(ref));
}

class IndependentBaseTest : public mbtest::MessageBaseTest {
 protected:
  // Writes both files but leaves the base closed, so that a test can alter the files or pack
  // before opening. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    Junk junk;
    const Bytes dat = DataFile(junk);
    const Bytes ix = IndexFile(junk);
    ASSERT_EQ(platform::WriteWholeFile(BaseName() + ".DAT", dat), 0);
    ASSERT_EQ(platform::WriteWholeFile(BaseName() + ".IX", ix), 0);
    InitOn(base_);
  }

  // Collects references in the order the search yields them. The first call starts the search and
  // later ones continue it; the limit of 50 ends the loop if a search should go round in circles.
  std::vector<int32_t> Walk(const SearchExample& example) {
    std::vector<int32_t> refs;
    MessageRecord buffer;
    store::RecordRef ref{};
    for (bool first = true; base_.FindNext(first, example, buffer, ref) && refs.size() < 50;
         first = false) {
      refs.push_back(static_cast<int32_t>(ref));
    }
    return refs;
  }

  MessageBase base_{&reporter_};
};

// The hand-made trees hold far fewer items per page than this store's own splits leave,
// which the file layout allows; so the store's audit is not asked about them here.
TEST_F(IndependentBaseTest, OpensWithoutRepair) {
  base_.Open();
  ASSERT_TRUE(base_.IsOpen());
  EXPECT_TRUE(reporter_.statuses.empty());
  store::KeyedStore& store = *base_.Store();
  EXPECT_EQ(store.HighestSlot(), 12);
  for (int index = 1; index <= 7; ++index) {
    EXPECT_EQ(store.KeyLength(index), kKeyLengths[index - 1]);
    // Nine and not eight, since the killed message keeps its keys.
    EXPECT_EQ(store.KeyCount(index), 9);
  }
}

TEST_F(IndependentBaseTest, EveryIndexWalksForwardAndBackInKeyOrder) {
  base_.Open();
  ASSERT_TRUE(base_.IsOpen());
  store::KeyedStore& store = *base_.Store();
  for (int index = 1; index <= 7; ++index) {
    SCOPED_TRACE("index " + std::to_string(index));
    std::vector<Pair> forward;
    store::RecordRef ref{};
    std::string key;
    store::KeyCursor cursor(store, index);
    // An empty key places the cursor on the first pair and already returns it, hence the do loop
    // that stores before it moves.
    ASSERT_TRUE(cursor.Search("", ref, key));
    do {
      forward.emplace_back(key, static_cast<int32_t>(ref));
    } while (cursor.Next(ref, key));
    EXPECT_EQ(forward, SortedPairs(index));
    // Next has run past the end by now, so the cursor is set on the last pair again by key and
    // reference. Prev then starts with the pair before it, which is why the expected list begins
    // at rbegin() + 1 and has eight pairs.
    ASSERT_TRUE(cursor.Find(forward.back().second, forward.back().first));
    std::vector<Pair> backward;
    while (cursor.Prev(ref, key)) backward.emplace_back(key, static_cast<int32_t>(ref));
    EXPECT_EQ(backward, std::vector<Pair>(forward.rbegin() + 1, forward.rend()));
  }
}

TEST_F(IndependentBaseTest, SequentialScanReadsEveryLiveMessageWhole) {
  base_.Open();
  // Slots 3 and 7 are free, 4 is a continuation and 6 is killed, so none of them may appear.
  EXPECT_EQ(Walk(ClearedExample()), (std::vector<int32_t>{1, 2, 5, 8, 9, 10, 11, 12}));
  for (const HandMessage& m : kMessages) {
    if (m.deleted != 0) continue;
    SCOPED_TRACE(m.subject);
    MessageRecord r;
    const std::string text = TextOf(m);
    // The size read covers the whole record, not one slot. For message 5 this joins 506 bytes from
    // slot 5 with 371 from slot 4.
    ASSERT_EQ(base_.Read(m.ref, r), kRecordHeaderSize + text.size());
    EXPECT_EQ(r, (MessageRecord{.Deleted = 0,
                                .Conference = m.conference,
                                .To = m.to,
                                .From = "SENDER OF " + std::string(m.number),
                                .Subject = m.subject,
                                .Number = m.number,
                                .Reference = "0",
                                .Date = 142445 + m.ref,
                                .Time = 3600 + m.ref,
                                .Security = static_cast<uint8_t>(m.ref % 2),
                                .ReadFlag = 1,
                                .TextLength = static_cast<uint16_t>(text.size()),
                                .EchoFlag = static_cast<uint8_t>(m.ref % 3 == 0 ? 2 : 1),
                                .Outgoing = 0,
                                .ImportDate = m.importDate,
                                .BbsId = m.bbs,
                                .PersonalRead = m.personalRead,
                                .Text = {text.begin(), text.end()}}));
  }
}

// The search values of one case and the references expected, in the order the index gives them.
struct KeyedCase {
  const char* name;
  const char* bbs;
  const char* conference;
  const char* number;
  const char* to;
  int personalRead;  // 2 = any
  std::vector<int32_t> refs;
};

TEST_F(IndependentBaseTest, KeyedSearchesFindTheirMessagesInIndexOrderAndSkipTheKilled) {
  // An index 1 key is four bytes of BBS, seven of conference and four of number, so 1234567 is
  // looked up as "MYBBPROGRAM1234". Letter case and accents are folded: 0x84 and 0x8E both end up
  // as 0x8E, which finds messages 8 and 9 together. Where keys are equal, the lower reference
  // comes first. Message 6 fits the cases for "102", "YOU" and personalRead 0, but is expected in
  // none.
  const KeyedCase cases[] = {
      {"index 1, two equal keys", "MYBBS", "general", "100", "", 2, {1, 11}},
      {"index 1, number cut to four", "MYBBS", "PROGRAMMING", "1234567", "", 2, {5}},
      {"index 1, killed message", "MYBBS", "General", "102", "", 2, {}},
      {"index 1, blanks in the number",
       "ABC1",
       "\x84"
       "CCENT",
       " 12 ",
       "",
       2,
       {8}},
      {"index 2", "", "", "", "YOU", 2, {1, 5, 8, 10, 11}},
      {"index 3, folded accents",
       "",
       "\x8e"
       "ccent",
       "",
       "",
       2,
       {8, 9}},
      {"index 4", "ABC1", "", "", "", 2, {8, 9, 10, 12}},
      {"index 5", "", "", "", "", 0, {1, 5, 8, 10, 11, 12}},
  };
  base_.Open();
  for (const KeyedCase& c : cases) {
    SCOPED_TRACE(c.name);
    SearchExample example = ClearedExample();
    example.BbsId = c.bbs;
    example.Conference = c.conference;
    example.Number = c.number;
    example.To = c.to;
    example.PersonalRead = static_cast<uint8_t>(c.personalRead);
    EXPECT_EQ(Walk(example), c.refs);
  }
}

TEST_F(IndependentBaseTest, NewMessagesTakeTheFreeChainFirst) {
  base_.Open();
  MessageRecord record = mbtest::MakeMessage({"MYBBS", "General", "200", "YOU"});
  // The chain is used from its head, 3 and then 7. With the chain empty, the third message extends
  // the file to slot 13, one past the highest.
  EXPECT_EQ(base_.Add(record), store::RecordRef{3});
  EXPECT_EQ(base_.Add(record), store::RecordRef{7});
  EXPECT_EQ(base_.Add(record), store::RecordRef{13});
  SearchExample example = ClearedExample();
  example.BbsId = "MYBBS";
  example.Conference = "GENERAL";
  // The three additions have the same key values and differ only in reference, so they fall in
  // among the older messages by slot number. Message 5 is in another conference and 6 is killed.
  EXPECT_EQ(Walk(example), (std::vector<int32_t>{1, 2, 3, 7, 11, 13}));
}

TEST_F(IndependentBaseTest, KeysComeOutOfTheHandMadeTreesOneByOne) {
  base_.Open();
  store::KeyedStore& store = *base_.Store();
  // Only these two indexes have a root over leaves, so deleting from them has to work across
  // pages.
  for (int index : {1, 2}) {
    SCOPED_TRACE("index " + std::to_string(index));
    std::vector<Pair> left = SortedPairs(index);
    // Each pick is a position in what is left, so it must stay below 9, then 8, down to 1. The
    // first, 4, is the root's own item, which separates the two leaves; the later ones take pairs
    // from the front, the end and between, until the tree is empty.
    for (size_t pick : {4u, 0u, 6u, 1u, 0u, 3u, 0u, 1u, 0u}) {
      // A copy, because the erase below removes the element.
      const Pair gone = left[pick];
      // Takes the reference as well as the key, since messages with equal keys can only be told
      // apart by it. The records in the data file are not touched.
      ASSERT_TRUE(store.DeleteKey(index, gone.second, gone.first));
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
      std::vector<Pair> walked;
      store::RecordRef ref{};
      std::string key;
      store::KeyCursor cursor(store, index);
      // A new cursor walks the whole tree after each deletion. After the last one Search finds
      // nothing, and the empty walk must equal the empty list.
      for (bool more = cursor.Search("", ref, key); more; more = cursor.Next(ref, key)) {
        walked.emplace_back(key, static_cast<int32_t>(ref));
      }
      EXPECT_EQ(walked, left);
    }
    EXPECT_EQ(store.KeyCount(index), 0);
  }
}

// The pack rebuilds from the data file alone: an in-use mark left set and an index file
// of nothing but junk do not stop it.
TEST_F(IndependentBaseTest, PackRepairsAMarkedBaseWithoutReadingItsIndexFile) {
  Bytes dat;
  ASSERT_EQ(platform::ReadWholeFile(BaseName() + ".DAT", dat), 0);
  // Byte 20 is the in-use mark that DataFile wrote as 0. With it set, Open must refuse the base
  // and report the status checked below.
  dat[20] = 1;
  ASSERT_EQ(platform::WriteWholeFile(BaseName() + ".DAT", dat), 0);
  base_.Open();
  EXPECT_FALSE(base_.IsOpen());
  EXPECT_EQ(reporter_.statuses,
            std::vector<std::string>{"REBUILD NEEDED - Unable to Open MESSAGES File!"});

  Junk junk;
  Bytes garbage;
  // Less than a single index row of 11450 bytes, so not even the headers of all the indexes would
  // fit.
  junk.Fill(garbage, 3000);
  ASSERT_EQ(platform::WriteWholeFile(BaseName() + ".IX", garbage), 0);
  ASSERT_TRUE(PackMessageBase(base_, PurgeChoices{}));
  base_.Open();
  ASSERT_TRUE(base_.IsOpen());
  // The audit applies here because the pack has built new trees in place of the hand-made ones.
  EXPECT_EQ(base_.Store()->Audit(), "");
  std::vector<std::string> subjects;
  MessageRecord buffer;
  store::RecordRef ref{};
  for (bool first = true; base_.FindNext(first, ClearedExample(), buffer, ref); first = false) {
    subjects.push_back(buffer.Subject);
  }
  // All eight live messages in slot order. Default choices purge nothing by age, so the old
  // messages 2, 8 and 11 remain, while the killed one is gone.
  EXPECT_EQ(subjects, (std::vector<std::string>{"Welcome", "Re: Welcome", "Long one", "Accents",
                                                "Folded", "Hello there", "Welcome", "Chat again"}));
}

TEST_F(IndependentBaseTest, PackByDateKeepsTheRecentLiveMessagesInSlotOrder) {
  PurgeChoices choices;
  choices.RemoveMail = true;
  choices.RemoveByDate = true;
  // Separates import day 100 from 600000: messages 1, 5, 9, 10 and 12 stay. The base has not been
  // opened at this point, so the pack runs on a closed one.
  choices.DateLimit = 1000;
  ASSERT_TRUE(PackMessageBase(base_, choices));
  base_.Open();
  ASSERT_TRUE(base_.IsOpen());
  EXPECT_EQ(base_.Store()->Audit(), "");
  std::vector<std::string> subjects;
  MessageRecord buffer;
  store::RecordRef ref{};
  for (bool first = true; base_.FindNext(first, ClearedExample(), buffer, ref); first = false) {
    subjects.push_back(buffer.Subject);
  }
  // "Welcome" appears once: message 11 has the same subject as message 1 but the old import day.
  EXPECT_EQ(subjects, (std::vector<std::string>{"Welcome", "Long one", "Folded", "Hello there",
                                                "Chat again"}));
  SearchExample longOne = ClearedExample();
  // Written in another letter case than the stored subject, so the search has to fold it to find
  // the message.
  longOne.Subject = "long ONE";
  ASSERT_TRUE(base_.FindNext(true, longOne, buffer, ref));
  // Compares all 712 bytes of the text, which lay across two slots before the pack. The number 5
  // refers to the table row, not to the message's slot after packing.
  EXPECT_EQ(std::string(buffer.Text.begin(), buffer.Text.end()), TextOf(ByRef(5)));
}

}  // namespace
}  // namespace zr::base
