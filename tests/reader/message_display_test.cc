// How the reader shows message texts: code page 437 as ever, UTF-8 as UTF-8, ANSI colours
// rendered or raw (Alt-V), and never a byte that could act on the terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file.h"
#include "reader/reader.h"
#include "reader_fixture.h"
#include "tui/cp437.h"
#include "tui/keys.h"
#include "tui/screen_diff.h"

namespace zr::reader {
namespace {

using testing::Message;
using Keys = std::vector<tui::KeyCode>;

base::MessageRecord WithText(base::MessageRecord m, const std::string& text) {
  const std::string stored = text + "\r\n\x1A";
  m.SetText(std::vector<uint8_t>(stored.begin(), stored.end()));
  return m;
}

// Everything the terminal would be sent to draw `screen` from nothing, as UTF-8 bytes.
std::string BytesSent(const tui::CellScreen& screen) {
  std::string bytes;
  for (const tui::CellRun& run : tui::ChangedRuns(nullptr, screen)) {
    for (const tui::SentGlyph& glyph : tui::GlyphsToSend(screen, run)) {
      tui::AppendUtf8(bytes, glyph.ch);
    }
  }
  return bytes;
}

// The first control-like thing in the bytes: a C0 control or DEL, a C1 control (U+0080 to
// U+009F), or a bidirectional override or isolate; npos when there is none.
size_t FirstControl(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    const uint8_t next = i + 1 < bytes.size() ? static_cast<uint8_t>(bytes[i + 1]) : 0;
    const uint8_t third = i + 2 < bytes.size() ? static_cast<uint8_t>(bytes[i + 2]) : 0;
    if (b < 0x20 || b == 0x7F) return i;
    if (b == 0xC2 && next >= 0x80 && next <= 0x9F) return i;
    if (b == 0xE2 && next == 0x80 && third >= 0xAA && third <= 0xAE) return i;
    if (b == 0xE2 && next == 0x81 && third >= 0xA6 && third <= 0xA9) return i;
  }
  return std::string::npos;
}

class MessageDisplayTest : public testing::ReaderTest {
 protected:
  // Reads the one message, with `keys` before leaving without updating the flags.
  void Read(const base::MessageRecord& m, Keys keys) {
    AddMessages({m});
    keys.insert(keys.end(), {tui::kEsc, tui::CtrlKey('Y'), 'N', tui::kEnter});
    Run([] { ReadMail(); }, keys);
  }
  std::string TextRow(size_t screen, int row = 10) const { return screens_[screen].RowUtf8(row); }
};

TEST_F(MessageDisplayTest, NoMessageByteReachesTheTerminalAsAControl) {
  struct Case {
    const char* name;
    std::string subject;
    std::string text;
    std::string shownLine;  // the first text line as read off the screen
  };
  const Case cases[] = {
      {"clear screen", "Hi", "before\x1B[2Jafter", "beforeafter"},
      {"window title", "Hi", "a\x1B]0;title\x07z", "az"},
      {"C1 CSI in UTF-8", "Hi",
       "caf\xC3\xA9 \xC2\x9B"
       "2J",
       "caf\u00E9 \uFFFD2J"},
      {"right-to-left override", "Hi",
       "caf\xC3\xA9 \xE2\x80\xAE"
       "evil",
       "caf\u00E9 \uFFFDevil"},
      {"isolate", "Hi", "\xE2\x81\xA6x\xE2\x81\xA9 \xC3\xA9", "\uFFFDx\uFFFD \u00E9"},
      {"escape in a header field", "\x1B[2J\x1B]0;t\x07", "plain", "plain"},
      {"bell and backspace", "Hi", "ring\x07\x08!", "ring\u2022\u25D8!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    screens_.clear();
    base::MessageRecord m = WithText(Message("1", "ALL", "A", "S"), c.text);
    m.Subject = c.subject;
    Read(m, {});
    const std::string sent = BytesSent(screens_[0]);
    EXPECT_EQ(FirstControl(sent), std::string::npos) << sent;
    EXPECT_EQ(TextRow(0).substr(2, c.shownLine.size()), c.shownLine);
  }
}

TEST_F(MessageDisplayTest, Cp437Utf8AndAnsiMessagesOneAfterTheOther) {
  AddMessages({
      WithText(Message("1", "ALL", "A", "S"), "Caf\x82 \xC9\xCD\xBB \x01"),
      WithText(Message("2", "ALL", "A", "S"), "Caf\xC3\xA9 na\xC3\xAFve \xE4\xBD\xA0!"),
      WithText(Message("3", "ALL", "A", "S"), "\x1B[1;33mYellow\x1B[0m plain"),
  });
  Run([] { ReadMail(); }, {tui::kRight, tui::kRight, tui::AltKey('V'), tui::AltKey('V'), tui::kLeft,
                           tui::kEsc, tui::CtrlKey('Y'), 'N', tui::kEnter});
  // Code page 437: exactly the bytes, as ever.
  EXPECT_EQ(screens_[0].TextAt(3, 10, 10), "Caf\x82 \xC9\xCD\xBB \x01");
  EXPECT_EQ(TextRow(1).substr(2, 17), "Caf\u00E9 na\u00EFve \u4F60!");
  EXPECT_EQ(screens_[2].TextAt(3, 10, 12), "Yellow plain");
  EXPECT_EQ(screens_[2].Get(3, 10).attr & 0x0F, 0x0E);  // bright yellow
  // Alt-V: the raw text with its sequences; again: rendered.
  EXPECT_EQ(screens_[3].TextAt(3, 10, 9), "\x1B[1;33mYe");
  EXPECT_EQ(screens_[4].TextAt(3, 10, 6), "Yellow");
  // Back on the UTF-8 message.
  EXPECT_EQ(TextRow(5).substr(2, 5), "Caf\u00E9");
}

TEST_F(MessageDisplayTest, RawViewLastsForTheMessageShownOnly) {
  AddMessages({WithText(Message("1", "ALL", "A", "S"), "\x1B[31mone"),
               WithText(Message("2", "ALL", "A", "S"), "\x1B[31mtwo")});
  Run([] { ReadMail(); },
      {tui::AltKey('V'), tui::kRight, tui::kEsc, tui::CtrlKey('Y'), 'N', tui::kEnter});
  EXPECT_EQ(screens_[1].TextAt(3, 10, 8), "\x1B[31mone");
  EXPECT_EQ(screens_[2].TextAt(3, 10, 3), "two");
}

TEST_F(MessageDisplayTest, Utf8NamesAndSubjectsShowAsUtf8InTheHeader) {
  // The subject is cut inside its last character, as a 30-byte field can be.
  const base::MessageRecord m = Message("1", "J\xC3\xBCrgen",
                                        "Ren\xC3\xA9"
                                        "e",
                                        "Caf\xC3\xA9 \xE4\xBD");
  Read(WithText(m, "text"), {});
  auto shows = [&](int row, const std::string& text) {
    return screens_[0].RowUtf8(row).find(text) != std::string::npos;
  };
  EXPECT_TRUE(shows(5, "To: J\u00FCrgen ")) << screens_[0].RowUtf8(5);
  EXPECT_TRUE(shows(6,
                    "From: Ren\u00E9"
                    "e "))
      << screens_[0].RowUtf8(6);
  EXPECT_TRUE(shows(7, "Subj: Caf\u00E9    ")) << screens_[0].RowUtf8(7);
}

// Save and the block file write the message's own bytes, escape sequences and UTF-8
// included, whatever the view shows (as Linux text files: LF line ends).
TEST_F(MessageDisplayTest, SaveAndBlockKeepTheMessagesOwnBytes) {
  const std::string line = "\x1B[1;31mCaf\xC3\xA9\x1B[0m \xE4\xBD\xA0";
  AddMessages({WithText(Message("1", "ALL", "A", "S"), line)});
  Keys keys = {tui::kF7, tui::kF8, tui::CtrlKey('K'), 'w'};
  for (char c : std::string("BLOCK.TXT")) keys.push_back(tui::KeyOfChar(static_cast<uint8_t>(c)));
  keys.insert(keys.end(), {tui::kEnter, tui::AltKey('S'), tui::CtrlKey('Y')});
  for (char c : std::string("saved.txt")) keys.push_back(tui::KeyOfChar(static_cast<uint8_t>(c)));
  keys.insert(keys.end(), {tui::kEnter, tui::kEsc, tui::CtrlKey('Y'), 'N', tui::kEnter});
  Run([] { ReadMail(); }, keys);
  std::vector<uint8_t> block, saved;
  ASSERT_EQ(platform::ReadWholeFile(Path("BLOCK.TXT"), block), 0);
  EXPECT_EQ(std::string(block.begin(), block.end()), line + "\n");
  ASSERT_EQ(platform::ReadWholeFile(Path("saved.txt"), saved), 0);
  EXPECT_NE(std::string(saved.begin(), saved.end()).find(line + "\n"), std::string::npos)
      << std::string(saved.begin(), saved.end());
}

}  // namespace
}  // namespace zr::reader
