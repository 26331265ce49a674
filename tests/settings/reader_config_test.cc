/*
 * Pins down the 469-byte configuration record by comparing EncodeConfig with arrays filled by hand
 * at fixed offsets, and by giving DecodeConfig values out of range. Texts are a length byte
 * followed by characters in a field of fixed width, and switches take one byte each. Moving a
 * field would change the meaning of records already written.
 */
#include "settings/reader_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings_fixture.h"

namespace zr::settings {
namespace {

constexpr auto Str = testing::PutFixtureString;

std::vector<uint8_t> Bytes(const ConfigBytes& a) {
  return {a.begin(), a.end()};
}

TEST(ReaderConfigTest, DefaultRecordHasTheCreationBytes) {
  // Starting from zeros also checks that the unused rest of each text field is cleared.
  std::vector<uint8_t> expected(469, 0);
  Str(expected, 330, "PRN");
  expected[396] = 1;  // exploding windows
  Str(expected, 429, "$I> ");
  expected[462] = 1;  // personal beeper
  expected[464] = 1;  // new messages marked read
  expected[468] = 72;
  EXPECT_EQ(Bytes(EncodeConfig(ReaderConfig{})), expected);
}

TEST(ReaderConfigTest, EveryFieldLandsAtItsOffset) {
  // Each switch gets the opposite of its default, so one that is left out of the encoding cannot
  // pass by chance.
  ReaderConfig c;
  c.UploadDir = "/u";
  c.DownloadDir = "/dl";
  c.WorkDir = "/home/w";
  c.PkzipPath = "zip";
  c.PkunzipPath = "unzip";
  c.SaveTarget = "OUT.TXT";
  c.ExplodingWindows = false;
  c.NoisyWindows = true;
  c.YourName = "JOE";
  c.QuotingPrefix = ">";
  c.DeleteDefault = true;
  c.AutoUnreadScan = true;
  c.PersonalBeeper = false;
  c.DoorTextInMessage = true;
  c.NewMsgsMarkedRead = false;
  c.MoveAfterReply = true;
  c.Reserved = 0x5A;
  c.AutoIndent = true;
  c.RightMargin = 60;
  std::vector<uint8_t> expected(469, 0);
  Str(expected, 0, "/u");
  Str(expected, 66, "/dl");
  Str(expected, 132, "/home/w");
  Str(expected, 198, "zip");
  Str(expected, 264, "unzip");
  Str(expected, 330, "OUT.TXT");
  expected[397] = 1;
  Str(expected, 398, "JOE");
  Str(expected, 429, ">");
  expected[460] = 1;
  expected[461] = 1;
  expected[463] = 1;
  expected[465] = 1;
  expected[466] = 0x5A;
  expected[467] = 1;
  expected[468] = 60;
  ConfigBytes encoded = EncodeConfig(c);
  EXPECT_EQ(Bytes(encoded), expected);
  EXPECT_EQ(DecodeConfig(encoded), c);
}

TEST(ReaderConfigTest, OverlongTextIsCutToTheField) {
  ReaderConfig c;
  c.UploadDir = std::string(70, 'A');
  c.YourName = std::string(40, 'B');
  ConfigBytes b = EncodeConfig(c);
  // A directory field has 66 bytes, one for the length and 65 for characters, so 70 characters are
  // cut to 65.
  EXPECT_EQ(b[0], 65);
  EXPECT_EQ(b[66], 0);  // the next field starts untouched
  EXPECT_EQ(b[398], 30);
  EXPECT_EQ(b[429], 4);  // the quoting prefix follows at its own offset
}

TEST(ReaderConfigTest, DecodingCutsBadLengthsAndReadsAnyNonZeroAsYes) {
  ConfigBytes b{};
  b[0] = 200;  // length byte larger than the 65-character field
  for (size_t i = 1; i <= 65; ++i) b[i] = 'x';
  // The name field holds 30 characters, so this length is cut to 30.
  b[398] = 255;
  b[396] = 7;
  b[468] = 5;
  ReaderConfig c = DecodeConfig(b);
  EXPECT_EQ(c.UploadDir, std::string(65, 'x'));
  EXPECT_EQ(c.YourName.size(), 30u);
  EXPECT_TRUE(c.ExplodingWindows);
  EXPECT_FALSE(c.PersonalBeeper);
  EXPECT_EQ(c.RightMargin, 5);
  // The 7 that was read as yes is written back as 1, so such a record does not come back byte for
  // byte.
  EXPECT_EQ(EncodeConfig(c)[396], 1);
}

}  // namespace
}  // namespace zr::settings
