// The streaming readers of MESSAGES.DAT and HEADERS.DAT against the readers of the whole
// file: the same messages, values, damage and positions, across the read window's edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qwk/qwk_fixture.h"
#include "qwk/qwk_header_stream.h"
#include "qwk/qwk_headers.h"
#include "qwk/qwk_message_stream.h"
#include "qwk/qwk_messages.h"
#include "support/temp_directory.h"

namespace zr::qwk {
namespace {

using test::QwkLines;
using test::QwkMessagesDat;
using test::QwkSpec;

// Everything one pass over a file yields. The status and position are kept as well, so two readers
// must also agree on why and where they stopped.
struct Reading {
  std::vector<QwkMessage> messages;
  QwkReadStatus status = QwkReadStatus::End;
  size_t position = 0;
};

// A template, because all it needs from a reader is Next and Position. The position is taken after
// the loop, when it tells where reading ended.
template <typename Reader>
Reading ReadAll(Reader& reader) {
  Reading r;
  QwkMessage m;
  while ((r.status = reader.Next(m)) == QwkReadStatus::Message) r.messages.push_back(m);
  r.position = reader.Position();
  return r;
}

// Reads the same bytes from memory and through the stream, with the whole-file reader as the
// measure. This shows that the two agree; whether the values themselves are right is checked in
// the tests of that reader.
void ExpectSameReading(const std::vector<uint8_t>& bytes, const std::string& what) {
  // Static, so the many calls share one directory; each call writes its file anew before it is
  // opened.
  static const zr::testing::TempDirectory dir("zr-qwk-stream");
  dir.WriteFile("MESSAGES.DAT", bytes);
  QwkMessageReader whole(bytes);
  const Reading expected = ReadAll(whole);
  QwkMessageStream stream;
  ASSERT_EQ(stream.Open(dir / "MESSAGES.DAT"), 0) << what;
  const Reading got = ReadAll(stream);
  EXPECT_EQ(got.status, expected.status) << what;
  EXPECT_EQ(got.position, expected.position) << what;
  // Must stop here on a difference, because the loop below uses the same index for both lists.
  ASSERT_EQ(got.messages.size(), expected.messages.size()) << what;
  for (size_t i = 0; i < got.messages.size(); ++i) {
    const QwkMessage &a = got.messages[i], &b = expected.messages[i];
    EXPECT_EQ(a.offset, b.offset) << what << " #" << i;
    EXPECT_EQ(a.status, b.status) << what << " #" << i;
    EXPECT_EQ(a.number, b.number) << what << " #" << i;
    EXPECT_EQ(a.date + a.time, b.date + b.time) << what << " #" << i;
    EXPECT_EQ(a.to + a.from + a.subject, b.to + b.from + b.subject) << what << " #" << i;
    EXPECT_EQ(a.reference, b.reference) << what << " #" << i;
    EXPECT_EQ(a.conference, b.conference) << what << " #" << i;
    EXPECT_EQ(a.deleted, b.deleted) << what << " #" << i;
    EXPECT_EQ(a.text, b.text) << what << " #" << i;
  }
}

// Conference and letter follow from the number, so neighbouring messages differ and a mix-up of
// two shows. The status is not blank, so a header cut off early is not mistaken for blank padding.
QwkSpec Message(int number, size_t textBytes) {
  QwkSpec s;
  s.status = '-';
  s.number = std::to_string(number);
  s.conference = static_cast<uint16_t>(number % 7);
  s.text = QwkLines(std::string(textBytes, static_cast<char>('a' + number % 26)) + "\n");
  return s;
}

// About 2.5 MB: messages across the 1 MB window, one of 1.5 MB that outgrows it, a
// deleted one.
std::vector<QwkSpec> ManyMessages() {
  std::vector<QwkSpec> specs;
  // Seven-digit numbers fill the whole number field. Text lengths run from 201 to 500 bytes with
  // the line end, which makes messages of 3 to 5 blocks, so they do not fall into one regular
  // pattern against the window.
  for (int n = 1; n <= 4000; ++n) specs.push_back(Message(1000000 + n, 200 + n % 300));
  specs[1500].text = QwkLines(std::string(1500000, 'L') + "\n");
  specs[2000].active = kQwkDeleted;
  return specs;
}

TEST(QwkMessageStreamTest, ReadsWhatTheWholeFileReaderReads) {
  const std::vector<uint8_t> whole = QwkMessagesDat(ManyMessages());
  ExpectSameReading(whole, "whole");
  // Cut at the window's edge, inside the long message, inside a header, at a block edge.
  for (size_t cut : {size_t{1024 * 1024}, size_t{1024 * 1024 + 77}, whole.size() / 2,
                     whole.size() - 1, whole.size() - 128, whole.size() - 200}) {
    std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    ExpectSameReading(part, "cut at " + std::to_string(cut));
  }
  // Damage after many messages, past the first window.
  for (const char* blocks : {"0", "two", "999999"}) {
    // Built afresh for each value, so no damage is left over from the round before.
    std::vector<QwkSpec> specs = ManyMessages();
    // Message 3001 comes after the 1.5 MB one, so the window has moved on by then and positions in
    // it differ from positions in the file. "999999" fills the six-byte field and points far past
    // the end.
    specs[3000].blocks = blocks;
    ExpectSameReading(QwkMessagesDat(specs), std::string("blocks ") + blocks);
  }
  std::vector<QwkSpec> specs = ManyMessages();
  // An empty number leaves the field blank, and the reader takes such a block for no header.
  specs[3500].number = "";
  ExpectSameReading(QwkMessagesDat(specs), "no header");
}

TEST(QwkMessageStreamTest, SmallFilesAtEveryLength) {
  QwkSpec a = Message(1, 10), b = Message(2, 200);
  const std::vector<uint8_t> whole = QwkMessagesDat({a, b});
  // 769 files, from empty to whole: the notice ends at 128, the first message at 384, the second
  // at 768. Each cut inside a block or a message must give the same status and position from both
  // readers.
  for (size_t size = 0; size <= whole.size(); ++size) {
    ExpectSameReading(
        std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)),
        "size " + std::to_string(size));
  }
}

TEST(QwkMessageStreamTest, AFileThatCannotBeOpenedIsSaidSo) {
  zr::testing::TempDirectory dir("zr-qwk-stream");
  QwkMessageStream stream;
  EXPECT_NE(stream.Open(dir / "MESSAGES.DAT"), 0);
  QwkMessage m;
  // An empty file gives End, so PastEnd keeps a failed Open from looking like a packet without
  // messages, even if the caller did not check Open.
  EXPECT_EQ(stream.Next(m), QwkReadStatus::PastEnd);
}

// The offset is written in hexadecimal, as section names are: 0x180 becomes "[180]". The buffer
// has room for the 16 digits of a 64-bit offset with brackets and line end.
std::string Section(size_t offset, const std::string& lines) {
  char name[32];
  std::snprintf(name, sizeof name, "[%zx]\r\n", offset);
  return name + lines;
}

// Asks the stream for every offset of `offsets` (ascending) and compares with DecodeHeaders.
void ExpectSameValues(const std::string& file, const std::vector<size_t>& offsets,
                      const std::string& what) {
  zr::testing::TempDirectory dir("zr-qwk-headers");
  dir.WriteFile("HEADERS.DAT", file);
  const QwkHeaders whole = DecodeHeaders(std::vector<uint8_t>(file.begin(), file.end()));
  QwkHeaderStream stream;
  ASSERT_EQ(stream.Open(dir / "HEADERS.DAT"), 0) << what;
  for (size_t offset : offsets) {
    auto found = whole.find(offset);
    // An offset without a section must give empty fields from the stream, not those of a
    // neighbouring section.
    const QwkHeaderFields expected = found != whole.end() ? found->second : QwkHeaderFields{};
    EXPECT_EQ(stream.ValuesAt(offset), expected) << what << " at " << offset;
  }
}

TEST(QwkHeaderStreamTest, GivesEachMessageWhatDecodingTheWholeFileGives) {
  const std::string long1024(1024, 'S');
  struct Case {
    const char* what;
    std::string file;
  };
  // The cases cover what a reader that goes through the file piece by piece could treat
  // differently from one that has it all: sections repeated, out of order or belonging to no
  // message, a bad name between two good ones, a value of 1024 characters, and a last line without
  // an end.
  const std::vector<Case> cases = {
      {"in order", Section(0x80, "Utf8: true\r\nSubject: A long subject past 25 chars\r\n") +
                       Section(0x180, "To: Someone\r\n") + Section(0x300, "From: X\r\n")},
      {"LF only, no end of line at the end",
       "[80]\nUtf8: yes\n[180]\nSubject: " + long1024 + "\n[300]\nTo: last"},
      {"the same section twice in a row, a key given twice",
       Section(0x80, "To: first\r\nTo: second\r\n") + Section(0x80, "To: third\r\nFrom: F\r\n") +
           Section(0x180, "Subject: s\r\n")},
      {"a name that is no number ends the section", Section(0x80, "To: kept\r\n") +
                                                        "[zz]\r\nFrom: dropped\r\n" +
                                                        Section(0x180, "Subject: s\r\n")},
      {"sections of no message and lines outside any",
       "Stray: line\r\nno colon\r\n" + Section(0x10, "To: none\r\n") + Section(0x80, "To: a\r\n") +
           Section(0x100, "To: between\r\n") + Section(0x180, "To: b\r\n") +
           Section(0x5000, "To: after the last\r\n")},
      {"out of order", Section(0x180, "To: b\r\n") + Section(0x80, "To: a\r\n") +
                           Section(0x300, "To: c\r\n") + Section(0x80, "From: again\r\n")},
      {"empty", ""},
  };
  // No case has a section at 0x200 or 0x400, so each run also asks for a message without values,
  // once between others and once at the end.
  for (const Case& c : cases) ExpectSameValues(c.file, {0x80, 0x180, 0x200, 0x300, 0x400}, c.what);

  // Past the stream's read block: 20,000 sections, every other message without one.
  std::string big;
  std::vector<size_t> offsets;
  for (size_t i = 0; i < 20000; ++i) {
    // Offsets run 128, 384, 640 and so on, as if each message took two blocks. The one at 384 has
    // no section, and asking for it must not use up the section for 640, which the stream may
    // already have come across.
    const size_t offset = 0x80 + i * 0x100;
    offsets.push_back(offset);
    if (i % 2 == 0)
      big += Section(offset, "Utf8: false\r\nMessage-ID: <" + std::to_string(i) + ">\r\n");
  }
  ExpectSameValues(big, offsets, "20,000 sections");
}

TEST(QwkHeaderStreamTest, WithoutAFileNoMessageHasValues) {
  zr::testing::TempDirectory dir("zr-qwk-headers");
  QwkHeaderStream stream;
  EXPECT_NE(stream.Open(dir / "HEADERS.DAT"), 0);
  // ValuesAt may be called after a failed Open and then returns no fields, so a packet without
  // HEADERS.DAT can go through the same calls.
  EXPECT_TRUE(stream.ValuesAt(0x80).empty());
}

}  // namespace
}  // namespace zr::qwk
