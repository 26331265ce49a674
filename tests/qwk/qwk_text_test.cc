/*
 * Feeds raw QWK message bytes to QwkToBaseText and checks what comes out for the message base: CR
 * LF line ends, a closing 0x1A, at most 40000 bytes in all, and QWKE lines moved out of the text
 * into the result's qwke fields. The way back, BaseToQwkText, and the byte limit of CutText are
 * checked with the same kind of literals. B and S convert between strings and byte vectors, so
 * both sides can be written with hex escapes.
 */
#include "qwk/qwk_text.h"

#include <gtest/gtest.h>

namespace zr::qwk {
namespace {

std::vector<uint8_t> B(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}
std::string S(const std::vector<uint8_t>& b) {
  return std::string(b.begin(), b.end());
}

TEST(QwkTextTest, LineEndsBecomeCrLf) {
  struct Case {
    const char* what;
    std::string qwk;
    // What the caller says about the text, not what the bytes are: the unmarked cases pass false
    // with UTF-8 bytes and still expect whole characters.
    bool utf8;
    std::string base;
  };
  // Whether 0xE3 ends a line hangs on the bytes after it. In E3 81 82 it leads a character; before
  // "end" it cannot, as 'e' is no continuation byte; in E3 81 E3 the sequence breaks off, so both
  // are line ends.
  const Case cases[] = {
      {"0xE3 ends", "one\xE3two\xE3", false, "one\r\ntwo\r\n\x1a"},
      {"empty line", "one\xE3\xE3two\xE3", false, "one\r\n\r\ntwo\r\n\x1a"},
      {"last line without end", "one\xE3two", false, "one\r\ntwo\r\n\x1a"},
      {"lone LF", "one\ntwo\n", false, "one\r\ntwo\r\n\x1a"},
      {"CR LF", "one\r\ntwo\r\n", false, "one\r\ntwo\r\n\x1a"},
      {"tabs and trailing blanks kept", "a\tb  \xE3", false, "a\tb  \r\n\x1a"},
      {"ANSI kept", "\x1b[32mG\x1b[0m\xE3", false, "\x1b[32mG\x1b[0m\r\n\x1a"},
      // U+3042 is E3 81 82 in UTF-8: a character, not a line end.
      {"UTF-8 with LF", "\xE3\x81\x82 caf\xC3\xA9\nnext\n", true,
       "\xE3\x81\x82 caf\xC3\xA9\r\nnext\r\n\x1a"},
      {"UTF-8 with 0xE3 ends",
       "caf\xC3\xA9\xE3"
       "end\xE3",
       true, "caf\xC3\xA9\r\nend\r\n\x1a"},
      {"code page 437 0xE3 is a line end", "a\xE3\x81\xE3", false, "a\r\n\x81\r\n\x1a"},
      {"unmarked well-formed UTF-8", "\xE3\x81\x82\nb\n", false, "\xE3\x81\x82\r\nb\r\n\x1a"},
      {"unmarked UTF-8 with 0xE3 ends",
       "caf\xC3\xA9\xE3"
       "b\xE3",
       false, "caf\xC3\xA9\r\nb\r\n\x1a"},
      {"empty text", "", false, "\x1a"},
  };
  for (const Case& c : cases) {
    BaseText t = QwkToBaseText(B(c.qwk), c.utf8, {});
    EXPECT_EQ(S(t.text), c.base) << c.what;
    EXPECT_FALSE(t.cut) << c.what;
  }
}

TEST(QwkTextTest, QwkeLinesAreTakenOutWhenTheyRepeatTheHeader) {
  std::string long30 = "This is a very long subject!!!";
  // The header values stop at 25 characters, so a line counts as a repeat though its own value
  // runs on. The blank line after the QWKE lines goes too.
  BaseText t = QwkToBaseText(B("To: Somebody With A Very Long Name\xE3Subject: " + long30 +
                               "\xE3\xE3@MSGID: 1 2\xE3Hi\xE3"),
                             false, {"Somebody With A Very Long", "Me", long30.substr(0, 25)});
  EXPECT_EQ(S(t.text), "@MSGID: 1 2\r\nHi\r\n\x1a");
  EXPECT_EQ(t.qwke.to, "Somebody With A Very Long Name");
  EXPECT_EQ(t.qwke.subject, long30);
  EXPECT_FALSE(t.qwke.from);

  // Kludge lines before them stay at the top; the QWKE lines go all the same.
  BaseText after =
      QwkToBaseText(B("@MSGID: 1 2\xE3\x01TZUTC: 0100\xE3Subject: " + long30 + "\xE3\xE3Hi\xE3"),
                    false, {"ALL", "Me", long30.substr(0, 25)});
  EXPECT_EQ(S(after.text), "@MSGID: 1 2\r\n\x01TZUTC: 0100\r\nHi\r\n\x1a");
  EXPECT_EQ(after.qwke.subject, long30);

  // A first line that only looks like one stays in the text.
  BaseText kept = QwkToBaseText(B("Subject: something else\xE3"
                                  "body\xE3"),
                                false, {"ALL", "ME", "Hello"});
  EXPECT_EQ(S(kept.text), "Subject: something else\r\nbody\r\n\x1a");
  EXPECT_FALSE(kept.qwke.subject);
}

TEST(QwkTextTest, LongTextsAreCutToTheBaseLimit) {
  std::string line(99, 'a');
  std::string qwk;
  for (int i = 0; i < 500; ++i) qwk += line + "\xE3";  // 50000 bytes as CR LF text
  BaseText t = QwkToBaseText(B(qwk), false, {});
  EXPECT_TRUE(t.cut);
  ASSERT_EQ(t.text.size(), 40000u);
  EXPECT_EQ(t.text.back(), 26);
  // 396 lines of 101 bytes fill 39996, which leaves one 'a', then CR LF at 39997 and the 26 at
  // 39999.
  EXPECT_EQ(S(t.text).substr(39997, 2), "\r\n");

  // Exactly at the limit: 39999 bytes and the 26.
  std::string exact(39997, 'b');
  BaseText fits = QwkToBaseText(B(exact + "\xE3"), false, {});
  EXPECT_FALSE(fits.cut);
  EXPECT_EQ(fits.text.size(), 40000u);

  // A UTF-8 text is not cut inside a character.
  std::string utf8;
  while (utf8.size() < 40100) utf8 += "\xC3\xA9";
  BaseText u = QwkToBaseText(B(utf8), true, {});
  EXPECT_TRUE(u.cut);
  // CR, LF and 26 come last, so this is the text's final byte; 0xC3 here would mean a split
  // character.
  EXPECT_EQ(static_cast<uint8_t>(u.text[u.text.size() - 4]), 0xA9);
}

TEST(QwkTextTest, BaseToQwk) {
  EXPECT_EQ(S(BaseToQwkText(B("one\r\ntwo\nthree\rfour\x1aignored"), {})),
            "one\xE3two\xE3three\xE3"
            "four");
  EXPECT_EQ(S(BaseToQwkText(B("Hi\r\n\x1a"), {"To: A Long Name"})),
            "To: A Long Name\xE3\xE3Hi\xE3");
}

TEST(QwkTextTest, CutText) {
  EXPECT_EQ(CutText("abcdef", 4, false), "abcd");
  EXPECT_EQ(CutText("ab\xC3\xA9", 3, true), "ab");
  EXPECT_EQ(CutText("ab\xC3\xA9", 3, false), "ab");      // well-formed UTF-8 even unmarked
  EXPECT_EQ(CutText("ab\x82\xA9", 3, false), "ab\x82");  // code page 437
  EXPECT_EQ(CutText("ab", 30, true), "ab");
}

}  // namespace
}  // namespace zr::qwk
