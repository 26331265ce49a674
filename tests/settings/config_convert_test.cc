/*
 * Checks the conversion of a 530-byte configuration of the previous layout into the current
 * settings and a set of ten tag lines, by encoding the results again and comparing them with bytes
 * laid out by hand.
 */
#include "settings/config_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_fixtures.h"

namespace zr::settings {
namespace {

TEST(ConfigConvertTest, FieldsMoveToTheNewLayoutAndNewFieldsTakeDefaults) {
  std::vector<uint8_t> old = testing::OldConfigFile("Hello there");
  ConvertedConfig out = ConvertOldConfig(std::span<const uint8_t, 530>(old.data(), 530));
  std::vector<uint8_t> expected = testing::ConvertedConfigFile();
  ConfigBytes encoded = EncodeConfig(out.config);
  EXPECT_EQ(std::vector<uint8_t>(encoded.begin(), encoded.end()), expected);
  EXPECT_EQ(out.tags.Selection, 1);
  EXPECT_EQ(out.tags.Lines[0], "Hello there");
  for (size_t i = 1; i < 10; ++i) EXPECT_EQ(out.tags.Lines[i], "") << i;
}

TEST(ConfigConvertTest, OldTagLineIsCutToFiftyCharacters) {
  std::string line65;
  for (int i = 0; i < 65; ++i) line65 += static_cast<char>('A' + i % 26);
  std::vector<uint8_t> old = testing::OldConfigFile(line65);
  ConvertedConfig out = ConvertOldConfig(std::span<const uint8_t, 530>(old.data(), 530));
  EXPECT_EQ(out.tags.Lines[0], line65.substr(0, 50));
  TagBytes tags = EncodeTagLines(out.tags);
  EXPECT_EQ(tags[0], 1);
  EXPECT_EQ(tags[1], 50);
  EXPECT_EQ(tags[2], 'A');
  EXPECT_EQ(tags[51], 'X');  // the 50th character
  EXPECT_EQ(tags[52], 0);    // line 2 empty
}

}  // namespace
}  // namespace zr::settings
