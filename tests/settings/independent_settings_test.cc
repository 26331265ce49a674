// Settings files laid down byte by byte from their layouts the way another tool writes
// them, with non-zero junk behind every string's length, and loaded through the
// program's start-up operations.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen/colors.h"
#include "settings/color_table.h"
#include "settings/config_file.h"
#include "settings/reader_config.h"
#include "settings/tag_file.h"
#include "settings/tag_lines.h"
#include "settings_fixture.h"

namespace zr::settings {
namespace {

using Bytes = std::vector<uint8_t>;

// A length-prefixed string of at most `width` with junk (never 0) behind the length.
void JunkStr(Bytes& b, size_t width, const std::string& text) {
  // The length takes one byte, and a text longer than `width` would push all later fields out of
  // place, so callers must keep within it.
  b.push_back(static_cast<uint8_t>(text.size()));
  b.insert(b.end(), text.begin(), text.end());
  // The values run from 0xC1 to 0xC1 + 59 = 0xFC, so none is 0 and none wraps. A loader that
  // ignored the length would pick them up as text.
  for (size_t i = text.size(); i < width; ++i) b.push_back(static_cast<uint8_t>(0xC1 + i % 60));
}

struct HandConfig {
  std::string upload = "/data/up", download = "/data/down", work = "/data/work";
  std::string pkzip = "/opt/pk/PKZIP.EXE", pkunzip = "/opt/pk/PKUNZIP.EXE";
  // Fills its field to the full 65 characters, as the prefix does with 30, so these two have no
  // junk behind them and test the upper limit of the length.
  std::string save = std::string(65, 's');
  std::string name = "JOHN DOE", prefix = std::string(30, '>');
};

// Appends the fields in file order, so their offsets follow from the sizes: six strings of 66
// bytes end at 396, two switches at 398, two strings of 31 at 460, six switches at 466, and three
// single bytes complete the 469.
Bytes ConfigBytes469(const HandConfig& c) {
  Bytes b;
  for (const std::string* s : {&c.upload, &c.download, &c.work, &c.pkzip, &c.pkunzip, &c.save})
    JunkStr(b, 65, *s);
  b.push_back(0);  // exploding windows NO
  b.push_back(1);  // noisy windows YES
  JunkStr(b, 30, c.name);
  JunkStr(b, 30, c.prefix);
  for (uint8_t v : {1, 1, 0, 1, 0, 1}) b.push_back(v);  // offsets 460-465
  b.push_back(0x5A);                                    // reserved
  b.push_back(1);                                       // auto indent
  b.push_back(60);                                      // right margin
  return b;
}

using testing::SettingsTest;

TEST_F(SettingsTest, IndependentConfigFileComesOutFieldByField) {
  const HandConfig hand;
  const Bytes file = ConfigBytes469(hand);
  // Guards the hand-made layout itself; a miscounted field would otherwise show up as a loading
  // failure.
  ASSERT_EQ(file.size(), kConfigSize);
  WriteFile("CONFIG.ZYR", file);
  LoadConfig();
  const ReaderConfig& c = Config();
  EXPECT_EQ(c.UploadDir, hand.upload);
  EXPECT_EQ(c.DownloadDir, hand.download);
  EXPECT_EQ(c.WorkDir, hand.work);
  EXPECT_EQ(c.PkzipPath, hand.pkzip);
  EXPECT_EQ(c.PkunzipPath, hand.pkunzip);
  EXPECT_EQ(c.SaveTarget, hand.save);
  EXPECT_FALSE(c.ExplodingWindows);
  EXPECT_TRUE(c.NoisyWindows);
  EXPECT_EQ(c.YourName, hand.name);
  EXPECT_EQ(c.QuotingPrefix, hand.prefix);
  EXPECT_TRUE(c.DeleteDefault);
  EXPECT_TRUE(c.AutoUnreadScan);
  EXPECT_FALSE(c.PersonalBeeper);
  EXPECT_TRUE(c.DoorTextInMessage);
  EXPECT_FALSE(c.NewMsgsMarkedRead);
  EXPECT_TRUE(c.MoveAfterReply);
  EXPECT_TRUE(c.AutoIndent);
  EXPECT_EQ(c.RightMargin, 60);
  EXPECT_EQ(ReadFile("CONFIG.ZYR"), file);  // loading writes nothing

  // Saving gives back every significant byte and the reserved byte as read.
  SaveConfig();
  const Bytes saved = ReadFile("CONFIG.ZYR");
  ASSERT_EQ(saved.size(), kConfigSize);
  const std::pair<size_t, size_t> strings[] = {{0, 65},   {66, 65},  {132, 65}, {198, 65},
                                               {264, 65}, {330, 65}, {398, 30}, {429, 30}};
  // Compares only the length byte and the text it covers. The bytes behind them are junk in the
  // original, and saving is not required to give them back.
  for (auto [at, width] : strings) {
    SCOPED_TRACE(at);
    EXPECT_EQ(Bytes(saved.begin() + at, saved.begin() + at + 1 + saved[at]),
              Bytes(file.begin() + at, file.begin() + at + 1 + file[at]));
    EXPECT_LE(saved[at], width);
  }
  EXPECT_EQ(Bytes(saved.begin() + 396, saved.begin() + 398),
            Bytes(file.begin() + 396, file.begin() + 398));
  // Runs to the end of the file, so it covers the six switches, the reserved 0x5A, auto indent and
  // the right margin.
  EXPECT_EQ(Bytes(saved.begin() + 460, saved.end()), Bytes(file.begin() + 460, file.end()));
}

// In the old layout the tag line stands fourth, ahead of the archivers. Seven strings of 66 bytes
// end at 462, two switches at 464, two strings of 31 at 526, and four switches make 530.
TEST_F(SettingsTest, IndependentOldConfigFileIsConvertedWithItsTagLine) {
  const std::string oldTag = "An old tag line that is longer than fifty characters, sixty.";
  ASSERT_EQ(oldTag.size(), 60u);
  Bytes old;
  for (const char* s : {"/u", "/d", "/w"}) JunkStr(old, 65, s);
  JunkStr(old, 65, oldTag);
  for (const char* s : {"/z/PKZIP.EXE", "/z/PKUNZIP.EXE", "PRN"}) JunkStr(old, 65, s);
  old.push_back(1);
  old.push_back(0);
  JunkStr(old, 30, "OLD USER");
  JunkStr(old, 30, "$I> ");
  for (uint8_t v : {0, 1, 1, 0}) old.push_back(v);
  ASSERT_EQ(old.size(), 530u);
  WriteFile("CONFIG.ZYR", old);
  LoadConfig();
  const ReaderConfig& c = Config();
  EXPECT_EQ(c.UploadDir, "/u");
  EXPECT_EQ(c.DownloadDir, "/d");
  EXPECT_EQ(c.WorkDir, "/w");
  EXPECT_EQ(c.PkzipPath, "/z/PKZIP.EXE");
  EXPECT_EQ(c.PkunzipPath, "/z/PKUNZIP.EXE");
  EXPECT_EQ(c.SaveTarget, "PRN");
  EXPECT_TRUE(c.ExplodingWindows);
  EXPECT_FALSE(c.NoisyWindows);
  EXPECT_EQ(c.YourName, "OLD USER");
  EXPECT_EQ(c.QuotingPrefix, "$I> ");
  EXPECT_FALSE(c.DeleteDefault);
  EXPECT_TRUE(c.AutoUnreadScan);
  EXPECT_TRUE(c.PersonalBeeper);
  EXPECT_FALSE(c.DoorTextInMessage);
  // From here on the settings have no place in the old layout and must come out at their defaults.
  EXPECT_TRUE(c.NewMsgsMarkedRead);
  EXPECT_FALSE(c.MoveAfterReply);
  EXPECT_FALSE(c.AutoIndent);
  EXPECT_EQ(c.RightMargin, 72);
  const Bytes rewritten = ReadFile("CONFIG.ZYR");
  ASSERT_EQ(rewritten.size(), kConfigSize);
  EXPECT_EQ(rewritten[466], 0);
  const Bytes tags = ReadFile("TAGS.ZYR");
  ASSERT_EQ(tags.size(), kTagFileSize);
  EXPECT_EQ(tags[0], 1);
  EXPECT_EQ(std::string(tags.begin() + 2, tags.begin() + 2 + tags[1]), oldTag.substr(0, 50));
  for (size_t n = 2; n <= 10; ++n) EXPECT_EQ(tags[1 + 51 * (n - 1)], 0) << n;
}

TEST_F(SettingsTest, IndependentTagFileComesOutLineByLine) {
  // Braces make this one byte of value 3, the selection; parentheses would make three zero bytes.
  Bytes b{3};
  std::vector<std::string> lines;
  for (int n = 1; n <= 10; ++n) {
    lines.push_back(n == 2 ? "" : n == 10 ? std::string(50, 't') : "Tag line " + std::to_string(n));
    JunkStr(b, 50, lines.back());
  }
  ASSERT_EQ(b.size(), kTagFileSize);
  WriteFile("TAGS.ZYR", b);
  LoadTagLines();
  EXPECT_EQ(TagLines().Selection, 3);
  for (size_t i = 0; i < kTagLineCount; ++i) EXPECT_EQ(TagLines().Lines[i], lines[i]) << i;
  EXPECT_EQ(ReadFile("TAGS.ZYR"), b);
}

TEST_F(SettingsTest, IndependentColorFileFillsTheNinetyItems) {
  Bytes b;
  // The cast keeps the value modulo 256: item 7 gives 7 * 37 + 5 = 264, stored as 8. As 37 is odd,
  // the ninety bytes all differ, and an item read from the wrong position is noticed.
  for (int item = 1; item <= 90; ++item) b.push_back(static_cast<uint8_t>(item * 37 + 5));
  WriteFile("COLORS.ZYR", b);
  InitColors({}, false);
  LoadColors();
  // Items count from 1 and the file's bytes from 0, so item 90 is compared with the last byte, at
  // index 89.
  for (int item = 1; item <= 90; ++item)
    EXPECT_EQ(screen::Colors().Attr(item), b[item - 1]) << item;
}

}  // namespace
}  // namespace zr::settings
