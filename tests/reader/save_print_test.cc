// The saved message's layout and the appending to files and to the printer.
#include "reader/save_print.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "base/day_number.h"
#include "platform/file.h"
#include "reader_fixture.h"

namespace zr::reader {
namespace {

// The piece after the last LF is pushed too, even when it is empty, so "a\nb\n" gives "a", "b" and
// "". A text whose lines all end in LF therefore yields one element more than it has lines, which
// the count in HeaderLinesAndWidths relies on.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1) {
    lines.push_back(text.substr(start, at - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Dates count days from 01/01/1600 as day 0; a negative day prints as blanks around the slashes,
// still ten characters wide so that the columns hold. Times are seconds since midnight: 14 * 3600
// + 5 * 60 is hour 14, minute 5, printed as 2:05 pm with a blank in place of the first digit. Hour
// 0 prints as 12 am and hour 12 as 12 pm. For -60, adding one day of 86400 gives 86340 seconds,
// which is 23:59.
TEST(PrintFormatTest, DatesAndTimes) {
  EXPECT_EQ(PrintDate(base::DayNumber(1990, 5, 1)), "05/01/1990");
  EXPECT_EQ(PrintDate(0), "01/01/1600");
  EXPECT_EQ(PrintDate(-1), "  /  /    ");
  EXPECT_EQ(PrintTime(14 * 3600 + 5 * 60), " 2:05 pm");
  EXPECT_EQ(PrintTime(30 * 60), "12:30 am");
  EXPECT_EQ(PrintTime(12 * 3600), "12:00 pm");
  EXPECT_EQ(PrintTime(11 * 3600 + 59 * 60), "11:59 am");
  EXPECT_EQ(PrintTime(-60), "11:59 pm");  // out of range: taken modulo one day
}

TEST(PrintFormatTest, HeaderLinesAndWidths) {
  base::MessageRecord m = testing::Message("123", "YOU", "JOHN SMITH", "");
  m.Reference = "120";
  m.Security = 1;
  m.ReadFlag = 1;
  // An echo flag of 2 leaves its place in the header blank, while 0 prints N, as FlagTexts checks.
  m.EchoFlag = 2;
  m.PersonalRead = 1;
  const std::vector<std::string> lines = Lines(PrintedHeader(m));
  ASSERT_EQ(lines.size(), 10u);  // nine lines, each ended by LF
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " BBS: MYBBS            Conference : GENERAL         Imported: 12/20/2026");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3],
            "   To: YOU                               Number: 123        Date: 12/01/2026");
  EXPECT_EQ(lines[4], " From: JOHN SMITH                     Reference: 120        Time:  2:05 pm");
  EXPECT_EQ(lines[5], " Subj:                                 Security: PRIVATE    Read: Y");
  EXPECT_EQ(lines[6], "   Echo Flag :                                     Personal Read: Y");
  EXPECT_EQ(lines[7], "");
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], "");
  // One width for each of the nine real lines; the empty tenth element that Lines adds is left
  // out. The Conference line, for example, ends with the ten characters of the import date at
  // width 72.
  const size_t widths[] = {0, 72, 0, 76, 74, 67, 67, 0, 0};
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(lines[i].size(), widths[i]) << "line " << i + 1;
}

// A QWK message's full To, From and Subject stand in the header (a long one pushes the
// rest of its line on); its kludge lines stay out of the saved text.
TEST(PrintFormatTest, FullValuesAndNoKludgeLines) {
  // These are 56 characters. The record's own subject field gets the first 30 of them, so the
  // complete subject can reach the header from the Subject kludge line in the text alone.
  const std::string subject = "A rather long subject line that goes on well past thirty";
  base::MessageRecord m = testing::Message("123", "ALL", "JOHN SMITH", subject.substr(0, 30));
  const std::string text =
      "\x01Subject: " + subject + "\r\n\x01Message-ID: <1@bbs>\r\n@TZ: c418\r\nBody\r\n\x1a";
  m.SetText(std::vector<uint8_t>(text.begin(), text.end()));
  const std::string saved = SavedMessage(m, false, false);
  const std::vector<std::string> lines = Lines(saved);
  EXPECT_EQ(lines[5], " Subj: " + subject + "  Security: PUBLIC     Read: N");
  // Cutting off the header by its own length leaves the saved body. The two lines starting with
  // byte 1 and the @TZ line are gone, CR LF has become LF, and the closing byte 26 is dropped.
  EXPECT_EQ(saved.substr(PrintedHeader(m).size()), "Body\n");
}

TEST(PrintFormatTest, FlagTexts) {
  base::MessageRecord m = testing::Message("1", "A", "B", "C");
  m.EchoFlag = 0;
  EXPECT_EQ(Lines(PrintedHeader(m))[6].substr(0, 16), "   Echo Flag : N");
  EXPECT_NE(Lines(PrintedHeader(m))[5].find("PUBLIC     Read: N"), std::string::npos);
  EXPECT_NE(Lines(PrintedHeader(m))[6].find("Personal Read: N"), std::string::npos);
}

// The second argument of SavedMessage asks for a separator before the header and the third selects
// the printer's form of it. In a file the separator is an empty line, 76 dashes and another empty
// line; on the printer it is two line ends without a rule.
TEST(PrintFormatTest, SeparatorForFilesAndPrinter) {
  base::MessageRecord m = testing::Message("1", "A", "B", "C");
  const std::string header = PrintedHeader(m);
  // The stored text's CR LF line ends become LF and its closing byte 26 stays out.
  const std::string text = "Text of 1\nSecond line\n";
  EXPECT_EQ(SavedMessage(m, false, false), header + text);
  EXPECT_EQ(SavedMessage(m, true, false), "\n" + std::string(76, '-') + "\n\n" + header + text);
  EXPECT_EQ(SavedMessage(m, true, true), "\n\n" + header + text);
  m.SetText({'a', 26, 'z', 'z'});  // only up to the first 26, with a final line end
  EXPECT_EQ(SavedMessage(m, false, false), header + "a\n");
}

// The file is UTF-8 whatever the message's encoding: a code page 437 text and header
// field are converted (a control byte as its glyph), a UTF-8 one is kept, and the header
// keeps its columns by characters.
TEST(PrintFormatTest, SavedAsUtf8) {
  // Byte 0x81 is u with diaeresis in code page 437 and becomes two bytes in UTF-8. The name is
  // then 6 characters but 7 bytes, and the 24 blanks expected after it fill a 30-character field;
  // padding by bytes would give 23 and shift Number to the left.
  base::MessageRecord m = testing::Message("1", "M\x81ller", "B", "C");
  const std::string cp437 = "sch\x94n \x1b\r\n\x1a";
  m.SetText({cp437.begin(), cp437.end()});
  const std::string saved = SavedMessage(m, false, false);
  EXPECT_NE(saved.find("   To: M\xc3\xbcller" + std::string(24, ' ') + "    Number: "),
            std::string::npos);
  // The tail is 11 bytes: "sch" 3, the o with diaeresis 2, "n " 2, the arrow that stands for byte
  // 27 3, and LF 1. The UTF-8 text below has the same length, since its last character also takes
  // 3 bytes.
  EXPECT_EQ(saved.substr(saved.size() - 11), "sch\xc3\xb6n \xe2\x86\x90\n");
  const std::string utf8 = "sch\xc3\xb6n \xe6\x97\xa5\r\n\x1a";
  m.SetText({utf8.begin(), utf8.end()});
  const std::string kept = SavedMessage(m, false, false);
  EXPECT_EQ(kept.substr(kept.size() - 11), "sch\xc3\xb6n \xe6\x97\xa5\n");
}

TEST(PrintFormatTest, PrinterNameInAnyCase) {
  EXPECT_TRUE(IsPrinterName("PRN"));
  EXPECT_TRUE(IsPrinterName("prn"));
  EXPECT_FALSE(IsPrinterName("PRN.TXT"));
}

class SaveFileTest : public testing::ReaderTest {};

// Returns the file's bytes as they are, so a stray CR or byte 26 would show up in a comparison.
std::string ReadText(const std::string& path) {
  std::vector<uint8_t> bytes;
  platform::ReadWholeFile(path, bytes);
  return std::string(bytes.begin(), bytes.end());
}

// The first save creates the file and puts no separator in front; the second finds text there and
// adds one. The bare name given to WriteMessageTo must end up at the fixture's Path for the read
// to find it.
TEST_F(SaveFileTest, TwoSavesToANewFileAreLinuxTextWithARuleLineBetween) {
  const base::MessageRecord first = testing::Message("1", "A", "B", "C");
  const base::MessageRecord second = testing::Message("2", "D", "E", "F");
  EXPECT_EQ(WriteMessageTo(first, "OUT.TXT"), SaveResult::kSaved);
  EXPECT_EQ(WriteMessageTo(second, "OUT.TXT"), SaveResult::kSaved);
  const std::string expected = PrintedHeader(first) + "Text of 1\nSecond line\n" + "\n" +
                               std::string(76, '-') + "\n\n" + PrintedHeader(second) +
                               "Text of 2\nSecond line\n";
  EXPECT_EQ(ReadText(Path("OUT.TXT")), expected);
}

// Byte 26 ends the old text, so the new message starts at its position: "old" stays, while the 26
// and the "xy" behind it must be gone. The file already holds text, hence the separator.
TEST_F(SaveFileTest, ByteAfterTheClosingByteIsNotLeftBehind) {
  platform::WriteWholeFile(Path("OLD.TXT"), {'o', 'l', 'd', 26, 'x', 'y'});
  const base::MessageRecord m = testing::Message("1", "A", "B", "C");
  EXPECT_EQ(WriteMessageTo(m, "OLD.TXT"), SaveResult::kSaved);
  EXPECT_EQ(ReadText(Path("OLD.TXT")), "old" + SavedMessage(m, true, false));
}

// Missing directories are not created on the way; the save returns a result of its own for this.
TEST_F(SaveFileTest, UnopenableTargetIsReported) {
  const base::MessageRecord m = testing::Message("1", "A", "B", "C");
  EXPECT_EQ(WriteMessageTo(m, "NO/SUCH/DIR/OUT.TXT"), SaveResult::kCannotOpen);
}

TEST_F(SaveFileTest, PrinterGetsTheMessageThroughThePrintCommand) {
  const std::string script = Path("fake-lp");
  // The script appends its standard input to a file. With > in place of >> the second job would
  // replace the first, and the check for both would fail.
  const std::string body = "#!/bin/sh\ncat >> '" + Path("printed") + "'\n";
  platform::WriteWholeFile(script, std::vector<uint8_t>(body.begin(), body.end()));
  // The add option keeps the read and write permissions the file already has; the shell needs to
  // read the script as well as being allowed to run it.
  std::filesystem::permissions(script, std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  SetPrintCommands({script});
  const base::MessageRecord m = testing::Message("1", "A", "B", "C");
  EXPECT_EQ(WriteMessageTo(m, "prn"), SaveResult::kSaved);
  EXPECT_EQ(WriteMessageTo(m, "PRN"), SaveResult::kSaved);
  // Unlike a new file, the printer gets the separator before its first message too, so both jobs
  // are identical.
  const std::string once = SavedMessage(m, true, true);
  EXPECT_EQ(ReadText(Path("printed")), once + once);
  EXPECT_EQ(once.find("----"), std::string::npos);

  // A command that cannot be found gives kNoPrinter, whereas one that starts but exits with a
  // failure, as the standard false does, gives kPrintFailed.
  SetPrintCommands({Path("missing-lp")});
  EXPECT_EQ(WriteMessageTo(m, "PRN"), SaveResult::kNoPrinter);
  SetPrintCommands({"false"});
  EXPECT_EQ(WriteMessageTo(m, "PRN"), SaveResult::kPrintFailed);
  // The command list outlives this test, so it is set to real commands again; otherwise later
  // printing in the same process would still run false.
  SetPrintCommands({"lp", "lpr"});
}

}  // namespace
}  // namespace zr::reader
