/*
 * Checks the text ThreadLineText builds for one message of a thread list. Line makes a read,
 * undeleted message with a fixed number and date, and the tests change one property at a time to
 * bring out its mark. The expected layout is three cells for marks, two blanks per level of depth,
 * a 20-cell From, a blank, the subject, and the date from column 64 on, 74 cells in all. Width is
 * counted in cells, so UTF-8 lines are compared whole rather than by byte length.
 */
#include "reader/thread_window.h"

#include <gtest/gtest.h>

#include <string>

#include "base/day_number.h"

namespace zr::reader {
namespace {

// PersonalRead is set and the number is an ordinary one, so a line made here carries neither the *
// nor the N mark unless a test changes it.
base::ThreadLine Line(const std::string& from, const std::string& subject, int depth) {
  base::ThreadLine line;
  line.depth = depth;
  line.header.From = from;
  line.header.Subject = subject;
  line.header.Number = "1234567";
  line.header.PersonalRead = 1;
  line.header.Date = base::DayNumber(2026, 12, 22);
  return line;
}

struct LineCase {
  const char* name;
  base::ThreadLine line;
  std::string expectedStart;
};

TEST(ThreadLineTest, MarksIndentationAndFields) {
  base::ThreadLine unread = Line("ANNE", "Hello", 0);
  unread.header.PersonalRead = 0;
  base::ThreadLine fresh = Line("ME", "Re: Hello", 1);
  fresh.header.Number = "(NEW)";
  base::ThreadLine killed = Line("KIM", "Gone", 2);
  killed.header.Deleted = 1;
  base::ThreadLine twice = Line("TWO", "Twice", 1);
  twice.copies = 2;
  // KIM at depth 2 starts at column 3 + 2 * 2 = 7. Depth 10000 starts at 43, so the indentation
  // stops at 40 blanks; From's 20 cells and a blank then end exactly at column 64, where the date
  // begins.
  const LineCase cases[] = {
      {"unread", unread, "*  ANNE                 Hello"},
      {"(NEW)", fresh, "N    ME                   Re: Hello"},
      {"killed", killed, " K     KIM                  Gone"},
      {"came twice", twice, " =   TWO                  Twice"},
      {"deep lines stop indenting", Line("DEEP", "x", 10000), " " + std::string(42, ' ') + "DEEP"},
  };
  for (const LineCase& c : cases) {
    const std::string text = ThreadLineText(c.line);
    EXPECT_EQ(text.size(), 74u) << c.name;
    EXPECT_EQ(text.substr(0, c.expectedStart.size()), c.expectedStart) << c.name;
    EXPECT_EQ(text.substr(64), "12/22/2026") << c.name;
  }
}

// A line holding a field written in UTF-8 is UTF-8 throughout, as the quick scan shows
// such fields: a code page 437 field beside it is converted, a wide character takes two
// cells, and the date keeps its column.
TEST(ThreadLineTest, AUtf8FieldMakesAUtf8LineOfTheSameCells) {
  // Both rows add up to 3 + 20 + 1 + 6 + 33 = 63 cells before the blank and the date. The second
  // subject has four characters but six cells: two wide ones of two cells each, a blank and a
  // snowman of one cell.
  const struct {
    const char* name;
    base::ThreadLine line;
    std::string expected;
  } cases[] = {
      {"UTF-8 From, code page 437 subject", Line("Ren\xc3\xa9", "Caf\x82 \x9c", 0),
       "   Ren\xc3\xa9" + std::string(16, ' ') + " Caf\xc3\xa9 \xc2\xa3" + std::string(33, ' ')},
      {"wide characters count two", Line("ANNE", "\xe6\x97\xa5\xe6\x9c\xac \xe2\x98\x83", 0),
       "   ANNE" + std::string(16, ' ') + " \xe6\x97\xa5\xe6\x9c\xac \xe2\x98\x83" +
           std::string(33, ' ')},
  };
  for (const auto& c : cases) {
    const std::string text = ThreadLineText(c.line);
    EXPECT_EQ(text, c.expected + " 12/22/2026") << c.name;
  }
}

}  // namespace
}  // namespace zr::reader
