// Seeded random bytes through every reader: none may crash, hang or read past its input
// (the sanitizer build checks the last), and what they accept re-encodes consistently.
#include <gtest/gtest.h>

#include <random>

#include "bbs/bbs_list.h"
#include "bbs/conference_file.h"
#include "door/conference_listing.h"
#include "door/door_message.h"
#include "door/door_text.h"
#include "door/mail_request.h"

namespace zr::door {
namespace {

std::vector<uint8_t> Garbage(std::mt19937& random, size_t maxSize) {
  std::vector<uint8_t> bytes(random() % (maxSize + 1));
  // Small values are common in the formats (length bytes, codes, flags), so favour them.
  for (auto& b : bytes) b = static_cast<uint8_t>(random() % 4 == 0 ? random() : random() % 24);
  return bytes;
}

TEST(FormatGarbage, ReadersNeverCrash) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes = Garbage(random, round % 10 == 0 ? 2000 : 400);

    for (HeaderForm form : {HeaderForm::Detect, HeaderForm::Short, HeaderForm::Long}) {
      DoorMessageReader reader(bytes, form);
      base::MessageRecord r;
      size_t messages = 0;
      while (reader.Next(r) == ReadStatus::Message) {
        ASSERT_LE(r.Text.size(), base::kMaxTextLength);
        ASSERT_LE(reader.Position(), bytes.size());
        ASSERT_LT(++messages, bytes.size());
      }
    }

    ConferenceListing listing;
    if (DecodeConferenceListing(bytes, listing) == ListingStatus::Ok) {
      ASSERT_LE(EncodeConferenceListing(listing).size(), bytes.size());
    }

    std::vector<MailRequestEntry> entries;
    size_t errorAt = 0;
    if (DecodeMailRequest(bytes, entries, errorAt) != MailRequestStatus::Ok) {
      ASSERT_LE(errorAt, bytes.size());
    }

    ASSERT_EQ(bbs::DecodeBbsList(bytes).size(), bytes.size() / bbs::kBbsRecordSize);
    ASSERT_EQ(bbs::DecodeConferenceList(bytes).size(), bytes.size() / bbs::kConferenceRecordSize);
    size_t total = 0;
    for (const auto& part : SplitDoorText(bytes)) total += part.size();
    ASSERT_GE(total, bytes.size());
  }
}

}  // namespace
}  // namespace zr::door
