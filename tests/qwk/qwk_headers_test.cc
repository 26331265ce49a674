/*
 * Decodes HEADERS.DAT text into fields grouped by message offset, parses the time stamp kept in
 * such a field, and writes a section back out. Offsets are hexadecimal in section names, keys are
 * looked up in lower case, and the first of two equal keys in a section wins.
 */
#include "qwk/qwk_headers.h"

#include <gtest/gtest.h>

#include "base/day_number.h"

namespace zr::qwk {
namespace {

std::vector<uint8_t> B(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(QwkHeadersTest, SectionsByOffsetWithLowerCaseKeys) {
  QwkHeaders h = DecodeHeaders(
      B("stray: before any section\r\n[80]\r\nSubject: A long subject: with colon\r\n"
        "Utf8: True\r\nTo: All\r\nTo: second ignored\r\nno colon here\r\n[2A0]\nSender: Bob\n"
        "[zz]\r\nFrom: lost\r\n"));
  ASSERT_EQ(h.size(), 2u);
  // Only the first colon separates key and value; later ones belong to the value.
  EXPECT_EQ(h[0x80]["subject"], "A long subject: with colon");
  EXPECT_EQ(h[0x80]["to"], "All");
  EXPECT_TRUE(IsUtf8Message(h[0x80]));
  EXPECT_EQ(HeaderValue(h[0x2a0], "sender"), "Bob");
  // "[zz]" is no offset, yet it ends section 2A0, so the From line after it must not end up there.
  EXPECT_FALSE(HeaderValue(h[0x2a0], "from"));
  EXPECT_FALSE(IsUtf8Message(h[0x2a0]));
}

TEST(QwkHeadersTest, WhenWritten) {
  int32_t day = 0, time = 0;
  // The 14 digits give the date and 02:44:15; what follows them does not change the result.
  ASSERT_TRUE(ParseWhenWritten("20260701024415+0000  1000", day, time));
  EXPECT_EQ(day, base::DayNumber(2026, 7, 1));
  EXPECT_EQ(time, 2 * 3600 + 44 * 60 + 15);
  // In order: empty, 13 digits, month 13, hour 25, no digits.
  for (const char* bad : {"", "2026070102441", "20261301024415", "20260701254415", "abc"}) {
    EXPECT_FALSE(ParseWhenWritten(bad, day, time)) << bad;
  }
}

TEST(QwkHeadersTest, SectionBytes) {
  // A 30-character subject goes out whole, although the message header's field holds only 25.
  std::vector<uint8_t> out;
  AppendHeaderSection(out, 0x280, {{"Subject", "Thirty characters of a subject"}, {"To", "X"}});
  EXPECT_EQ(std::string(out.begin(), out.end()),
            "[280]\r\nSubject: Thirty characters of a subject\r\nTo: X\r\n");
}

}  // namespace
}  // namespace zr::qwk
