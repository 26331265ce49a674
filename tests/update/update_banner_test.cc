/*
 * Checks the update banner's wording by cutting the returned text into lines and comparing them
 * one by one, with the closing line feed checked apart.
 */
#include "update/update_banner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace zr::update {
namespace {

// getline drops the line feeds and adds no empty line after a final one, so the line count cannot
// show whether the text ends in a line feed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(UpdateBannerTest, WritesTheLinesExactly) {
  std::vector<std::string> lines = Lines(UpdateBanner());
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "");
  // Only the phrase is looked for here; the rest of the line is left open.
  EXPECT_NE(lines[1].find("Update Utility"), std::string::npos);
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "This program will convert your Zephyrin Reader 1.0 .DAT and .IX files");
  EXPECT_EQ(lines[4], "to the new Zephyrin Reader 1.1 format.");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6],
            "If you need to convert a file named other than MESSAGES.DAT and MESSAGES.IX,");
  EXPECT_EQ(lines[7], "you should use the basename of the file you wish to convert as the first ");
  EXPECT_EQ(lines[8],
            "command line parameter.  For example, to update MYBASE.DAT and MYBASE.IX, type");
  EXPECT_EQ(lines[9], "UPDATE MYBASE");
  EXPECT_EQ(UpdateBanner().back(), '\n');
}

}  // namespace
}  // namespace zr::update
