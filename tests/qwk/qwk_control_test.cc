/*
 * Decodes CONTROL.DAT contents, some from the fixture and some typed out line by line, and checks
 * the BBS, user, conferences and text files found. Good input must give Ok with either line
 * ending. Damaged input must give Damaged with a problem text, while the fields read before the
 * damage stay filled in.
 */
#include "qwk/qwk_control.h"

#include <gtest/gtest.h>

#include "qwk/qwk_fixture.h"

namespace zr::qwk {
namespace {

std::vector<uint8_t> Lines(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(QwkControlTest, ReadsTheBbsUserConferencesAndTextFiles) {
  QwkControl control;
  std::string problem;
  ASSERT_EQ(DecodeControl(test::QwkControlDat("MYBBS", "JOHN DOE",
                                              {{0, "Private Mail"}, {300, "General Discussion"}},
                                              {"HELLO", "NEWS", "GOODBYE"}),
                          control, problem),
            ControlStatus::Ok)
      << problem;
  EXPECT_EQ(control.bbsName, "Test BBS");
  EXPECT_EQ(control.bbsId, "MYBBS");
  EXPECT_EQ(control.userName, "JOHN DOE");
  EXPECT_EQ(control.conferences,
            (std::vector<QwkConference>{{0, "Private Mail"}, {300, "General Discussion"}}));
  EXPECT_EQ(control.textFiles, (std::vector<std::string>{"HELLO", "NEWS", "GOODBYE"}));
}

TEST(QwkControlTest, LfLineEndsAndNoTextFiles) {
  QwkControl control;
  std::string problem;
  // The eleventh line is the number of conferences less one, so the third "0" announces one
  // conference, number 7. Nothing follows it, hence no text files.
  ASSERT_EQ(DecodeControl(Lines("B\nC\nP\nS\n1,LF\n01-01-2026,10:00\nU\n\n0\n0\n0\n7\nSeven\n"),
                          control, problem),
            ControlStatus::Ok);
  EXPECT_EQ(control.bbsId, "LF");
  EXPECT_EQ(control.conferences, (std::vector<QwkConference>{{7, "Seven"}}));
  EXPECT_TRUE(control.textFiles.empty());
}

TEST(QwkControlTest, DamagedFilesKeepWhatWasReadBeforeTheDamage) {
  struct Case {
    const char* what;
    std::string text;
  };
  // These ten lines end just before the conference count, so each case that uses them starts with
  // its own count line.
  const std::string head = "B\r\nC\r\nP\r\nS\r\n0,ID\r\nD\r\nUSER\r\n\r\n0\r\n3\r\n";
  // A count of 1 promises two number and name pairs, so "Main Board" stands where a number is due.
  // A count of 2 promises three, but the list stops after the second number. 70000 does not fit in
  // 16 bits.
  const Case cases[] = {
      {"names without numbers", head + "1\r\nMain Board\r\nGeneral Discussion\r\n"},
      {"too few lines", "B\r\nC\r\nP\r\nS\r\n0,ID\r\nD\r\nUSER\r\n"},
      {"count not a number", head + "many\r\n"},
      {"ends inside the list", head + "2\r\n0\r\nMain\r\n1\r\n"},
      {"number too large", head + "0\r\n70000\r\nBig\r\n"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    QwkControl control;
    std::string problem;
    EXPECT_EQ(DecodeControl(Lines(c.text), control, problem), ControlStatus::Damaged) << c.what;
    EXPECT_FALSE(problem.empty()) << c.what;
    // The "too few lines" case ends right after the user name, so even there it must have been
    // kept; only the empty file has none to keep.
    if (!c.text.empty()) {
      EXPECT_EQ(control.userName, "USER") << c.what;
    }
  }
}

}  // namespace
}  // namespace zr::qwk
