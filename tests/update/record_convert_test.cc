// Converting one version 1.0 record: every field at its new offset, the new fields' values,
// the text behind the longer header, and telling the layouts apart by length.
#include "update/record_convert.h"

#include <gtest/gtest.h>

#include "base/message_record.h"
#include "fields/byte_fields.h"
#include "old_base_fixture.h"

namespace zr::update {
namespace {

// Apart from Deleted, each field differs from its default, so one lost in the conversion cannot
// pass for one that was copied. The text is 5 bytes long, closing 26 included, and the sizes
// checked below build on that.
test::OldMessage Sample() {
  test::OldMessage m;
  m.Conference = "General";
  m.To = "ANN SMITH";
  m.From = "BOB JONES";
  m.Subject = "Old times";
  m.Number = "4711";
  m.Reference = "4700";
  m.Date = 140000;
  m.Time = 45296;
  m.Security = 1;
  m.ReadFlag = 1;
  m.Outgoing = 1;
  m.ImportDate = 140002;
  m.BbsId = "OLDBBS";
  m.PersonalRead = 1;
  m.Reserved = 0x5A;
  m.Text = {'H', 'i', '\r', '\n', 26};
  return m;
}

TEST(RecordConvertTest, EveryFieldMovesToItsNewPlace) {
  const std::vector<uint8_t> old = test::OldRecordBytes(Sample());
  // 163 header bytes and 5 text bytes make 168; the current header is two bytes longer, hence 170
  // after the conversion.
  ASSERT_EQ(old.size(), 168u);
  std::vector<uint8_t> converted;
  ASSERT_TRUE(ConvertRecord(old, converted));
  ASSERT_EQ(converted.size(), 170u);
  // Bytes 0 to 146 stand where they stood.
  EXPECT_TRUE(std::equal(old.begin(), old.begin() + 147, converted.begin()));
  // The new EchoFlag takes offset 147 and pushes Outgoing and the fields behind it one byte
  // further; the text moves by two, from 163 to 165.
  EXPECT_EQ(converted[147], 1);  // EchoFlag
  EXPECT_EQ(converted[148], 1);  // Outgoing
  EXPECT_EQ(fields::GetInt32(&converted[149]), 140002);
  EXPECT_EQ(fields::GetString(&converted[153], 8), "OLDBBS");
  EXPECT_EQ(converted[162], 1);  // PersonalRead
  EXPECT_EQ(converted[163], 0);
  // The old text began at 163, so this byte is its second one, 'i', and not the old Reserved value
  // 0x5A.
  EXPECT_EQ(converted[164], old[164]);  // kept from the copy of the old bytes
  EXPECT_EQ(std::vector<uint8_t>(converted.begin() + 165, converted.end()), Sample().Text);

  base::MessageRecord record;
  ASSERT_TRUE(base::DecodeRecord(converted, record));
  EXPECT_EQ(record, test::CurrentRecordOf(Sample()));
}

TEST(RecordConvertTest, TheLengthTellsTheLayouts) {
  test::OldMessage m = Sample();
  const std::vector<uint8_t> old = test::OldRecordBytes(m);
  std::vector<uint8_t> current;
  ASSERT_TRUE(ConvertRecord(old, current));
  // 167 bytes are one short of 163 + 5, so the length fits neither layout.
  std::vector<uint8_t> cut(old.begin(), old.end() - 1);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    RecordLayout layout;
  } cases[] = {
      {"old", old, RecordLayout::Old},
      {"current", current, RecordLayout::Current},
      {"cut", cut, RecordLayout::Neither},
      {"short", std::vector<uint8_t>(100, 0), RecordLayout::Neither},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LayoutOf(c.bytes), c.layout) << c.name;
    // The 7 is a marker: a refused record must leave the caller's output as it was.
    std::vector<uint8_t> out = {7};
    EXPECT_EQ(ConvertRecord(c.bytes, out), c.layout == RecordLayout::Old) << c.name;
    if (c.layout != RecordLayout::Old) {
      EXPECT_EQ(out, std::vector<uint8_t>{7}) << c.name;
    }
  }
}

TEST(RecordConvertTest, ALongestTextBecomesA40165ByteRecord) {
  test::OldMessage m = Sample();
  m.Text.assign(40000, 'x');
  // The end byte replaces the last 'x' instead of following it, so the text stays at 40000 bytes
  // and the record at 165 + 40000.
  m.Text.back() = 26;
  std::vector<uint8_t> converted;
  ASSERT_TRUE(ConvertRecord(test::OldRecordBytes(m), converted));
  EXPECT_EQ(converted.size(), 40165u);
  EXPECT_EQ(converted.back(), 26);
}

}  // namespace
}  // namespace zr::update
