// The member list of zip archives made by Info-ZIP zip, and what a cut or foreign file
// gives.
#include "door/zip_listing.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"
#include "support/packet_fixture.h"

namespace zr::door {
namespace {

std::vector<uint8_t> Of(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

class ZipListingTest : public ::testing::Test {
 protected:
  // A zip of the two members, made by the real archiver.
  std::vector<uint8_t> Zip() {
    dir_.WriteFile("INSTRUCT", std::string_view(""));
    dir_.WriteFile("MYBBS.UML", std::string_view("Hello, hello, hello, hello\r\n"));
    platform::ChildRequest zip;
    zip.arguments = {platform::FindProgramOnPath("zip"),
                     "-q",
                     "-j",
                     dir_.File("P.UL"),
                     dir_.File("INSTRUCT"),
                     dir_.File("MYBBS.UML")};
    EXPECT_TRUE(platform::RunCaptured(zip, nullptr).Succeeded());
    return zr::testing::ReadBytes(dir_.File("P.UL"));
  }
  zr::testing::TempDir dir_;
};

TEST_F(ZipListingTest, ListsEveryMemberWithItsSizeAndCrc) {
  std::vector<ZipMember> members;
  ASSERT_TRUE(ListZipMembers(Zip(), members));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].name, "INSTRUCT");
  EXPECT_EQ(members[0].size, 0u);
  EXPECT_EQ(members[0].crc32, 0u);
  EXPECT_EQ(members[1].name, "MYBBS.UML");
  EXPECT_EQ(members[1].size, 28u);
  EXPECT_EQ(members[1].crc32, ZipCrc32(Of("Hello, hello, hello, hello\r\n")));
}

TEST_F(ZipListingTest, ACutOrForeignFileIsNoArchive) {
  const std::vector<uint8_t> zip = Zip();
  std::vector<ZipMember> members;
  for (size_t keep :
       {size_t{0}, size_t{4}, size_t{30}, zip.size() / 2, zip.size() - 23, zip.size() - 1}) {
    EXPECT_FALSE(ListZipMembers(std::span(zip).first(keep), members)) << keep;
  }
  // The central directory moved so that it points into the wrong bytes.
  std::vector<uint8_t> shifted(zip);
  shifted.insert(shifted.begin(), 7, 0);
  EXPECT_FALSE(ListZipMembers(shifted, members));
  EXPECT_FALSE(ListZipMembers(Of("just some text that is long enough to look"), members));
}

TEST(ZipCrc32, IsTheZipChecksum) {
  EXPECT_EQ(ZipCrc32(Of("123456789")), 0xCBF43926u);
  EXPECT_EQ(ZipCrc32({}), 0u);
}

}  // namespace
}  // namespace zr::door
