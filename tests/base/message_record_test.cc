#include "base/message_record.h"

#include <gtest/gtest.h>

namespace zr::base {
namespace {

MessageRecord Sample() {
  MessageRecord r;
  r.Conference = "General";
  r.To = "YOU";
  r.From = "Sysop";
  r.Subject = "Welcome";
  r.Number = "1234";
  r.Reference = "0";
  r.Date = 142445;
  r.Time = 3600;
  r.Security = 1;
  r.ReadFlag = 0;
  r.EchoFlag = 1;
  r.Outgoing = 0;
  r.ImportDate = 150000;
  r.BbsId = "MYBBS";
  r.PersonalRead = 1;
  r.SetText({'H', 'i', 13, 10, kEndOfText});
  return r;
}

TEST(MessageRecord, HeaderBytesAtTheirOffsets) {
  auto bytes = EncodeRecord(Sample());
  ASSERT_EQ(bytes.size(), kRecordHeaderSize + 5);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[4], 7);
  EXPECT_EQ(std::string(bytes.begin() + 5, bytes.begin() + 12), "General");
  EXPECT_EQ(bytes[12], 0);  // behind the length: zero
  EXPECT_EQ(bytes[20], 3);
  EXPECT_EQ(bytes[113], 4);
  EXPECT_EQ(bytes[135], 142445 & 0xFF);
  EXPECT_EQ(bytes[136], (142445 >> 8) & 0xFF);
  EXPECT_EQ(bytes[137], (142445 >> 16) & 0xFF);
  EXPECT_EQ(bytes[139], 0x10);
  EXPECT_EQ(bytes[140], 0x0E);
  EXPECT_EQ(bytes[143], 1);
  EXPECT_EQ(bytes[145], 5);
  EXPECT_EQ(bytes[146], 0);
  EXPECT_EQ(bytes[147], 1);
  EXPECT_EQ(bytes[153], 5);
  EXPECT_EQ(std::string(bytes.begin() + 154, bytes.begin() + 159), "MYBBS");
  EXPECT_EQ(bytes[162], 1);
  EXPECT_EQ(bytes[163], 0);
  EXPECT_EQ(bytes[164], 0);
  EXPECT_EQ(bytes[165], 'H');
  EXPECT_EQ(bytes.back(), kEndOfText);
}

TEST(MessageRecord, RoundTrip) {
  MessageRecord r = Sample();
  MessageRecord back;
  ASSERT_TRUE(DecodeRecord(EncodeRecord(r), back));
  EXPECT_EQ(back, r);
}

TEST(MessageRecord, DecodeRejectsBadLengths) {
  auto bytes = EncodeRecord(Sample());
  MessageRecord r;
  EXPECT_FALSE(DecodeRecord(std::span(bytes).first(100), r));
  EXPECT_FALSE(DecodeRecord(std::span(bytes).first(bytes.size() - 1), r));
  PutInt16(bytes.data() + field::kTextLength, 40001);
  bytes.resize(kRecordHeaderSize + 40001);
  EXPECT_FALSE(DecodeRecord(bytes, r));
}

TEST(MessageRecord, OverlongStringLengthIsCut) {
  auto bytes = EncodeRecord(Sample());
  bytes[field::kBbsId] = 200;
  MessageRecord r;
  ASSERT_TRUE(DecodeRecord(bytes, r));
  EXPECT_EQ(r.BbsId.size(), field::kBbsIdWidth);
}

TEST(MessageRecord, DoorHeaderIsBytesFourTo147) {
  MessageRecord r = Sample();
  auto bytes = EncodeRecord(r);
  uint8_t door[kDoorHeaderSize];
  EncodeDoorHeader(r, door);
  EXPECT_TRUE(std::equal(door, door + kDoorHeaderSize, bytes.begin() + 4));
  MessageRecord fromDoor;
  DecodeDoorHeader(door, fromDoor);
  EXPECT_EQ(fromDoor.Subject, r.Subject);
  EXPECT_EQ(fromDoor.EchoFlag, r.EchoFlag);
  EXPECT_EQ(fromDoor.BbsId, "");
}

}  // namespace
}  // namespace zr::base
