// The members of zip archives made by Info-ZIP zip and by the fixture's stored writer, the
// proof that an archive is whole, and what every cut, damaged or foreign file gives.
#include "zip/zip_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/process.h"
#include "support/packet_fixture.h"
#include "support/temp_directory.h"
#include "zip/zip_crc.h"
#include "zip/zip_file.h"

namespace zr::zip {
namespace {

std::vector<uint8_t> Of(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A reader over `bytes` of its own (not the library's), adding up how much it was asked.
ZipDirectory FromBytes(const std::vector<uint8_t>& bytes, size_t* bytesRead = nullptr) {
  // Fails a request that reaches outside the bytes instead of giving fewer, and counts the bytes
  // of the requests it grants. It refers to `bytes`, which has to live only as long as the call
  // below.
  auto read = [&bytes, bytesRead](int64_t offset, size_t size, std::vector<uint8_t>& out) {
    if (offset < 0 || static_cast<size_t>(offset) + size > bytes.size()) return false;
    out.assign(bytes.begin() + offset, bytes.begin() + offset + static_cast<int64_t>(size));
    if (bytesRead != nullptr) *bytesRead += size;
    return true;
  };
  return ReadZipDirectory(read, static_cast<int64_t>(bytes.size()));
}

std::vector<std::string> Names(const ZipDirectory& zip) {
  std::vector<std::string> names;
  for (const ZipMember& member : zip.members) names.push_back(member.name);
  return names;
}

uint32_t Le16At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8);
}

// Each test has two archives at hand: the stored one in `bytes_`, with three members whose places
// follow from plain sums, and the one InfoZip() makes, with a deflated member. Damage is done to
// copies, so `bytes_` stays whole.
class ZipDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteStoredZip(path_, {{"CONTROL.DAT", std::vector<uint8_t>(300, 'c')},
                                    {"messages.dat", std::vector<uint8_t>(1000, 'm')},
                                    {"NEWS", {}}});
    bytes_ = testing::ReadBytes(path_);
  }
  // A zip of the two members, made by the real archiver (which deflates the second and
  // gives the local headers extra fields the directory entries lack).
  std::vector<uint8_t> InfoZip() {
    dir_.WriteFile("INSTRUCT", std::string_view(""));
    dir_.WriteFile("MYBBS.UML", std::string_view("Hello, hello, hello, hello\r\n"));
    platform::ChildRequest zip;
    zip.arguments = {platform::FindProgramOnPath("zip"),
                     "-q",
                     "-j",
                     dir_.File("P.UL"),
                     dir_.File("INSTRUCT"),
                     dir_.File("MYBBS.UML")};
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this function
    // must return one.
    EXPECT_TRUE(platform::RunCaptured(zip, nullptr).Succeeded());
    return testing::ReadBytes(dir_.File("P.UL"));
  }
  // Where the central directory of the stored archive begins.
  size_t DirectoryOffset() const { return Le16At(bytes_, bytes_.size() - 6); }

  testing::TempDir dir_;
  // Initialised from `dir_`, so it must stay declared after it.
  std::string path_ = dir_.File("MYBBS.QWK");
  std::vector<uint8_t> bytes_;
};

TEST_F(ZipDirectoryTest, ListsEveryMemberWithItsSizeAndCrc) {
  std::vector<ZipMember> members;
  ASSERT_TRUE(ListZipMembers(InfoZip(), members));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].name, "INSTRUCT");
  EXPECT_EQ(members[0].size, 0u);
  EXPECT_EQ(members[0].crc32, 0u);
  EXPECT_EQ(members[1].name, "MYBBS.UML");
  EXPECT_EQ(members[1].size, 28u);
  EXPECT_EQ(members[1].crc32, ZipCrc32(Of("Hello, hello, hello, hello\r\n")));
}

TEST_F(ZipDirectoryTest, PlacesEachMembersLocalHeaderAndData) {
  const ZipDirectory stored = FromBytes(bytes_);
  ASSERT_EQ(stored.error, "");
  ASSERT_EQ(stored.members.size(), 3u);
  // Stored members follow one another: header of 30 bytes, name, data.
  const uint32_t locals[] = {0, 30 + 11 + 300, 30 + 11 + 300 + 30 + 12 + 1000};
  for (size_t i = 0; i < 3; ++i) {
    const ZipMember& m = stored.members[i];
    EXPECT_EQ(m.method, 0u) << i;
    EXPECT_EQ(m.compressedSize, m.size) << i;
    // The headers begin at 0, 341 and 1383 and the data at 41, 383 and 1417. NEWS is empty, so its
    // data offset is also where the directory begins.
    EXPECT_EQ(m.localHeaderOffset, locals[i]) << i;
    EXPECT_EQ(m.dataOffset, locals[i] + 30 + m.name.size()) << i;
  }
  EXPECT_EQ(stored.offset, static_cast<int64_t>(DirectoryOffset()));

  const std::vector<uint8_t> infoZip = InfoZip();
  const ZipDirectory real = FromBytes(infoZip);
  ASSERT_EQ(real.error, "");
  ASSERT_EQ(real.members.size(), 2u);
  EXPECT_EQ(real.members[1].method, 8u);  // deflated
  EXPECT_LT(real.members[1].compressedSize, real.members[1].size);
  // The empty first member's data ends where the second's header begins, and the second's
  // data where the directory begins: the local headers' own extra fields were counted.
  EXPECT_EQ(real.members[0].localHeaderOffset, 0u);
  EXPECT_EQ(real.members[0].dataOffset, real.members[1].localHeaderOffset);
  EXPECT_EQ(real.members[1].dataOffset + real.members[1].compressedSize, real.offset);
}

TEST_F(ZipDirectoryTest, AWholeArchiveNamesItsMembers) {
  const ZipDirectory zip = ReadZipFile(path_);
  EXPECT_EQ(zip.error, "");
  EXPECT_EQ(Names(zip), (std::vector<std::string>{"CONTROL.DAT", "messages.dat", "NEWS"}));
  EXPECT_TRUE(HoldsMembers(zip, {"CONTROL.DAT", "MESSAGES.DAT"}));
  EXPECT_FALSE(HoldsMembers(zip, {"CONTROL.DAT", "HEADERS.DAT"}));
}

TEST_F(ZipDirectoryTest, AFileThatIsNoRegularFileIsUnreadable) {
  // The link points to a whole archive, so it is refused for being a link and not for what it
  // holds.
  ASSERT_EQ(symlink(path_.c_str(), dir_.File("LINK.QWK").c_str()), 0);
  for (const std::string& path : {dir_.File("MISSING.QWK"), dir_.File("LINK.QWK"), dir_.Path()}) {
    EXPECT_EQ(ReadZipFile(path).error, "unreadable") << path;
  }
}

TEST_F(ZipDirectoryTest, EveryCutOfTheArchiveIsRefused) {
  for (const std::vector<uint8_t>& whole : {bytes_, InfoZip()}) {
    std::vector<ZipMember> members;
    for (size_t size = 0; size < whole.size(); ++size) {
      const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<int64_t>(size));
      EXPECT_NE(FromBytes(cut).error, "") << "cut at " << size;
      EXPECT_FALSE(ListZipMembers(cut, members)) << "cut at " << size;
    }
  }
}

TEST_F(ZipDirectoryTest, ShiftedOrForeignBytesAreNoArchive) {
  // The central directory moved so that it points into the wrong bytes.
  std::vector<uint8_t> shifted = InfoZip();
  // Seven bytes in front leave the end record readable at the end, while the offsets that it and
  // the entries hold are now 7 too small.
  shifted.insert(shifted.begin(), 7, 0);
  for (const std::vector<uint8_t>& bytes :
       {shifted, Of("just some text that is long enough to look")}) {
    std::vector<ZipMember> members;
    EXPECT_FALSE(ListZipMembers(bytes, members));
    EXPECT_NE(FromBytes(bytes).error, "");
  }
}

TEST_F(ZipDirectoryTest, DamageIsRefusedWithItsReason) {
  // The end record's 22 bytes start at `end` and the first directory entry at `entry`; the numbers
  // added to them below are the places of fields in the zip format.
  const size_t end = bytes_.size() - 22;
  const size_t entry = DirectoryOffset();
  const std::string outside = "the zip directory lies outside the file";
  const std::string directory = "the zip directory is damaged";
  const std::string member = "a member of the zip archive is damaged or cut";
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::string listed;  // what listing the members says
    std::string whole;   // what the whole-archive proof says
  };
  // The directory takes 165 bytes from 1417 to 1582, where the end record starts. A low offset
  // byte of 0xFF moves it to 1535, so it would end at 1700; one byte more of length ends it at
  // 1583. Both run past 1582.
  const std::vector<Case> cases = {
      {"directory offset's low byte", [&](auto& b) { b[end + 16] = 0xFF; }, outside, outside},
      {"directory offset's high byte", [&](auto& b) { b[end + 19] = 0xFF; }, outside, outside},
      {"directory one byte longer", [&](auto& b) { b[end + 12] += 1; }, outside, outside},
      {"directory on another disk", [&](auto& b) { b[end + 6] = 1; },
       "a zip archive of several parts", "a zip archive of several parts"},
      {"fewer entries on this disk", [&](auto& b) { b[end + 8] -= 1; },
       "a zip archive of several parts", "a zip archive of several parts"},
      {"a comment the file lacks", [&](auto& b) { b[end + 20] = 1; },
       "the end of the zip archive is missing (a cut transfer?)",
       "the end of the zip archive is missing (a cut transfer?)"},
      {"one entry more",
       [&](auto& b) {
         // Both counts rise together; if they differed, the reason would be an archive of several
         // parts, as in the case of fewer entries. Now a fourth entry is looked for in a directory
         // of three.
         b[end + 8] += 1;
         b[end + 10] += 1;
       },
       directory, directory},
      {"entry signature", [&](auto& b) { b[entry] = 'X'; }, directory, directory},
      {"name running past the directory", [&](auto& b) { b[entry + 28] = 0xF0; }, directory,
       directory},
      {"local header signature", [&](auto& b) { b[0] = 'X'; }, member, member},
      {"local header at the directory's place",
       [&](auto& b) { std::copy_n(b.begin() + end + 16, 4, b.begin() + entry + 42); }, member,
       member},
      {"local header into another member's data", [&](auto& b) { b[entry + 43] = 1; }, member,
       member},
      // The data running into the directory is no missing header: listed, but not whole.
      {"member larger than its room", [&](auto& b) { b[entry + 21] = 0x40; }, "", member},
  };
  // In the entry cases, copying the end record's offset to entry + 42 makes the first member's
  // header start at the directory. Setting entry + 43 to 1 makes it start at 256, within data that
  // fills 41 to 340. Setting entry + 21 to 0x40 turns the compressed size 300 into 16428, more
  // than the whole file.
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged = bytes_;
    c.damage(damaged);
    std::vector<ZipMember> members;
    EXPECT_EQ(ListZipMembers(damaged, members), c.listed.empty()) << c.what;
    EXPECT_EQ(FromBytes(damaged).error, c.whole) << c.what;
  }
}

TEST_F(ZipDirectoryTest, TheEndRecordIsFoundBeforeAComment) {
  // A comment that holds an end record's signature of its own, whose length is wrong.
  const std::string comment = std::string("PK\x05\x06", 4) + std::string(30, '!');
  // A search from the end backwards meets the signature in the comment first. Twenty bytes from
  // its start the length field reads two '!' as 8481, while 12 bytes are left, so that match must
  // be rejected and the search go on.
  std::vector<uint8_t> commented = bytes_;
  // The low byte of the comment length is set while the end record is still last; after the
  // insert, size() - 2 would point into the comment. The length, 34, fits one byte.
  commented[commented.size() - 2] = static_cast<uint8_t>(comment.size());
  commented.insert(commented.end(), comment.begin(), comment.end());
  const ZipDirectory zip = FromBytes(commented);
  EXPECT_EQ(zip.error, "");
  EXPECT_EQ(Names(zip), (std::vector<std::string>{"CONTROL.DAT", "messages.dat", "NEWS"}));
}

TEST_F(ZipDirectoryTest, ReadsOnlyTheEndTheDirectoryAndTheLocalHeaders) {
  testing::WriteStoredZip(path_, {{"CONTROL.DAT", std::vector<uint8_t>(100, 'c')},
                                  {"MESSAGES.DAT", std::vector<uint8_t>(4 << 20, 'm')}});
  const std::vector<uint8_t> large = testing::ReadBytes(path_);
  size_t bytesRead = 0;
  EXPECT_EQ(FromBytes(large, &bytesRead).error, "");
  // The tail searched for the end record, the directory and two local headers.
  EXPECT_LE(bytesRead, 22u + 65535 + 2 * (46 + 12) + 2 * 30);
}

// A member counts by the part of its name after the last slash or backslash, whatever the case of
// its letters. The names asked for are taken whole: SUB/MESSAGES.DAT finds nothing, although
// MESSAGES.DAT does. Asking for no names succeeds.
TEST(HoldsMembers, NamesCountCaseBlindByTheirLastPart) {
  ZipDirectory zip;
  for (const char* name : {"CONTROL.DAT", "sub/messages.dat", "DIR\\News", "door.id"}) {
    ZipMember member;
    member.name = name;
    zip.members.push_back(member);
  }
  const struct {
    std::vector<std::string> required;
    bool held;
  } cases[] = {
      {{"CONTROL.DAT", "MESSAGES.DAT"}, true},
      {{"control.dat", "NEWS", "DOOR.ID"}, true},
      {{}, true},
      {{"CONTROL.DAT", "HEADERS.DAT"}, false},
      {{"SUB"}, false},
      {{"SUB/MESSAGES.DAT"}, false},
      {{"CONTROL"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HoldsMembers(zip, c.required), c.held) << ::testing::PrintToString(c.required);
  }
  EXPECT_FALSE(HoldsMembers(ZipDirectory{}, {"CONTROL.DAT"}));
}

}  // namespace
}  // namespace zr::zip
