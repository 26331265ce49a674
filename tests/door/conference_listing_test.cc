/*
 * Decodes conference listings built byte by byte and encodes them again to compare the bytes. A
 * listing is an optional 3-byte header followed by 87-byte entries, and its first byte decides
 * whether the header is there.
 */
#include "door/conference_listing.h"

#include <gtest/gtest.h>

#include "support/packet_fixture.h"

namespace zr::door {
namespace {

using zr::testing::Bytes;

// Appends one entry: a length byte and 15 characters, then a length byte and 70 characters, 16 +
// 71 = 87 bytes. The builder is taken by value and returned, so calls can be nested.
Bytes Entry(Bytes b, const std::string& name, const std::string& description) {
  return b.Str(15, name).Str(70, description);
}

TEST(ConferenceListing, WithHeaderByteExactRoundTrip) {
  std::vector<uint8_t> file =
      Entry(Entry(Bytes().U8(16).U16(120), "General", "Talk about anything"), "C_Echo",
            "The C language")
          .Get();
  ASSERT_EQ(file.size(), 3u + 2 * 87u);
  ConferenceListing listing;
  ASSERT_EQ(DecodeConferenceListing(file, listing), ListingStatus::Ok);
  ASSERT_TRUE(listing.header.has_value());
  EXPECT_EQ(listing.header->DoorFormat, 16);
  EXPECT_EQ(listing.header->MaxMessageLines, 120);
  ASSERT_EQ(listing.entries.size(), 2u);
  EXPECT_EQ(listing.entries[0].Name, "General");
  EXPECT_EQ(listing.entries[1].Description, "The C language");
  // The request fields and the update pointer are not in the file; the decoder fills in these
  // starting values.
  EXPECT_EQ(listing.entries[1].RequestType, bbs::kNoMail);
  EXPECT_EQ(listing.entries[1].RequestCount, 0);
  EXPECT_EQ(listing.entries[1].UpdatePointer, 1);
  EXPECT_EQ(EncodeConferenceListing(listing), file);
}

// The first byte of an entry is its name's length, at most 15, so 16 and above can mark a header.
// A name of 15 characters tests the edge.
TEST(ConferenceListing, FirstByteOf15OrLessIsTheFirstEntry) {
  std::vector<uint8_t> file = Entry(Bytes(), "FIFTEEN_CHARS_X", "d").Get();
  ConferenceListing listing;
  ASSERT_EQ(DecodeConferenceListing(file, listing), ListingStatus::Ok);
  EXPECT_FALSE(listing.header.has_value());
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.entries[0].Name, "FIFTEEN_CHARS_X");
  EXPECT_EQ(EncodeConferenceListing(listing), file);
}

TEST(ConferenceListing, SizesThatDoNotFitAreDamaged) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    ListingStatus status;
    size_t entries;
  };
  std::vector<uint8_t> one = Entry(Bytes(), "A", "a").Get();
  std::vector<uint8_t> partial = one;
  partial.resize(one.size() + 10, 3);
  // Left-over bytes are ignored once a whole entry has been read: 87 + 10 bytes give one entry.
  // With no whole entry they mean damage, as in the 3-byte header followed by 2 bytes.
  const Case cases[] = {
      {"empty file", {}, ListingStatus::Ok, 0},
      {"header only", Bytes().U8(20).U16(50), ListingStatus::Ok, 0},
      {"one byte below 16", {5}, ListingStatus::Damaged, 0},
      {"one byte header", {16}, ListingStatus::Damaged, 0},
      {"two byte header", {16, 1}, ListingStatus::Damaged, 0},
      {"partial last entry is left unread", partial, ListingStatus::Ok, 1},
      {"end-of-file byte after the entries", Entry(Bytes().U8(20).U16(50), "A", "a").U8(26),
       ListingStatus::Ok, 1},
      {"header and a part of an entry", Bytes().U8(20).U16(50).U8(1).U8(65), ListingStatus::Damaged,
       0},
  };
  for (const Case& c : cases) {
    ConferenceListing listing;
    EXPECT_EQ(DecodeConferenceListing(c.bytes, listing), c.status) << c.name;
    EXPECT_EQ(listing.entries.size(), c.entries) << c.name;
  }
}

// Names run from C0, so C1024 as the last one means 1025 entries are kept. The other five are
// dropped and the status is still Ok.
TEST(ConferenceListing, KeepsAtMostTheLimit) {
  Bytes b;
  for (int i = 0; i < 1030; ++i) b = Entry(b, "C" + std::to_string(i), "");
  ConferenceListing listing;
  ASSERT_EQ(DecodeConferenceListing(b.Get(), listing), ListingStatus::Ok);
  ASSERT_EQ(listing.entries.size(), kMaxListingEntries);
  EXPECT_EQ(listing.entries.back().Name, "C1024");
}

}  // namespace
}  // namespace zr::door
