// The proof that a download is a whole zip archive: a packet the Info-ZIP zip made is
// whole and names its members; every cut of it and a damaged directory are not.
#include "net/zip_directory.h"

#include <gtest/gtest.h>

#include "support/packet_fixture.h"
#include "support/temp_directory.h"

namespace zr::net {
namespace {

ZipDirectory FromBytes(const std::vector<uint8_t>& bytes) {
  auto read = [&bytes](int64_t offset, size_t size, std::vector<uint8_t>& out) {
    if (offset < 0 || static_cast<size_t>(offset) + size > bytes.size()) return false;
    out.assign(bytes.begin() + offset, bytes.begin() + offset + static_cast<int64_t>(size));
    return true;
  };
  return ReadZipDirectory(read, static_cast<int64_t>(bytes.size()));
}

class ZipDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteStoredZip(path_, {{"CONTROL.DAT", std::vector<uint8_t>(300, 'c')},
                                    {"messages.dat", std::vector<uint8_t>(1000, 'm')},
                                    {"NEWS", {}}});
    bytes_ = testing::ReadBytes(path_);
  }
  testing::TempDirectory dir_{"zr-zip"};
  std::string path_ = dir_.Path() + "/MYBBS.QWK";
  std::vector<uint8_t> bytes_;
};

TEST_F(ZipDirectoryTest, AWholeArchiveNamesItsMembers) {
  const ZipDirectory zip = ReadZipFile(path_);
  EXPECT_EQ(zip.error, "");
  EXPECT_EQ(zip.members, (std::vector<std::string>{"CONTROL.DAT", "messages.dat", "NEWS"}));
  EXPECT_TRUE(HoldsMembers(zip, {"CONTROL.DAT", "MESSAGES.DAT"}));
  EXPECT_FALSE(HoldsMembers(zip, {"CONTROL.DAT", "HEADERS.DAT"}));
}

TEST_F(ZipDirectoryTest, EveryCutOfTheArchiveIsRefused) {
  for (size_t size = 0; size < bytes_.size(); ++size) {
    const std::vector<uint8_t> cut(bytes_.begin(), bytes_.begin() + static_cast<int64_t>(size));
    EXPECT_NE(FromBytes(cut).error, "") << "cut at " << size;
  }
}

TEST_F(ZipDirectoryTest, ADirectoryPointingOutsideTheFileIsRefused) {
  std::vector<uint8_t> damaged = bytes_;
  damaged[damaged.size() - 6] = 0xFF;  // the directory's offset, high byte
  EXPECT_EQ(FromBytes(damaged).error, "the zip directory lies outside the file");
  damaged = bytes_;
  damaged[damaged.size() - 22 + 12] += 1;  // the directory one byte longer than it is
  EXPECT_NE(FromBytes(damaged).error, "");
}

TEST_F(ZipDirectoryTest, AMemberLargerThanItsRoomIsRefused) {
  std::vector<uint8_t> damaged = bytes_;
  const size_t directory = damaged[damaged.size() - 6] + (damaged[damaged.size() - 5] << 8);
  damaged[directory + 21] = 0x40;  // the first member's compressed size grows past its data
  EXPECT_EQ(FromBytes(damaged).error, "a member of the zip archive is damaged or cut");
}

}  // namespace
}  // namespace zr::net
