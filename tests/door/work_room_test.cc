// The sweep of what stopped runs left in the work directory: rooms older than a day that
// no running process holds, and Info-ZIP's temporary files older than a day; nothing else.
#include "door/work_room.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

#include "platform/directory.h"
#include "platform/file.h"
#include "support/packet_fixture.h"

namespace zr::door {
namespace {

// Sets the modification time of `path` (not following a link) `seconds` into the past.
void Age(const std::string& path, int64_t seconds) {
  struct timeval times[2];
  ::gettimeofday(&times[0], nullptr);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ASSERT_EQ(::lutimes(path.c_str(), times), 0) << path;
}

TEST(SweepStaleRooms, RemovesOnlyOldUnheldRoomsAndZipTemporaries) {
  zr::testing::TempDir dir;
  const int64_t old = kStaleSeconds + 60;
  // A room in use, however old: its lock is held.
  WorkRoom held(dir.Path(), "import");
  ASSERT_TRUE(held.Ready());
  Age(held.Path(), old);
  for (const char* room : {"zr-import-aaaaaa", "zr-export-bbbbbb", "zr-import-fresh1"}) {
    platform::MakeDirectory(dir.File(room));
    zr::testing::WriteBytes(dir.File(std::string(room) + "/MYBBS.ml"), {1, 2, 3});
  }
  Age(dir.File("zr-import-aaaaaa"), old);
  Age(dir.File("zr-export-bbbbbb"), old);
  for (const char* file : {"ziAB12cd", "zi123456", "zipcodes.txt", "MYBBS.UL"}) {
    zr::testing::WriteBytes(dir.File(file), {7});
  }
  for (const char* file : {"ziAB12cd", "zipcodes.txt", "MYBBS.UL"}) Age(dir.File(file), old);
  // A link with a room's name is never followed.
  platform::MakeDirectory(dir.File("elsewhere"));
  zr::testing::WriteBytes(dir.File("elsewhere/KEEP"), {1});
  ASSERT_EQ(::symlink(dir.File("elsewhere").c_str(), dir.File("zr-export-linked").c_str()), 0);
  Age(dir.File("zr-export-linked"), old);

  EXPECT_EQ(SweepStaleRooms(dir.Path()), 3u);
  EXPECT_FALSE(zr::testing::Exists(dir.File("zr-import-aaaaaa")));
  EXPECT_FALSE(zr::testing::Exists(dir.File("zr-export-bbbbbb")));
  EXPECT_FALSE(zr::testing::Exists(dir.File("ziAB12cd")));
  for (const char* kept :
       {"zr-import-fresh1/MYBBS.ml", "zi123456", "zipcodes.txt", "MYBBS.UL", "elsewhere/KEEP"}) {
    EXPECT_TRUE(zr::testing::Exists(dir.File(kept))) << kept;
  }
  EXPECT_TRUE(platform::IsDirectory(held.Path()));
  EXPECT_EQ(platform::KindOfNode(dir.File("zr-export-linked")), platform::NodeKind::Link);
}

TEST(SweepStaleRooms, ANewRoomSweepsTheWorkDirectoryFirst) {
  zr::testing::TempDir dir;
  platform::MakeDirectory(dir.File("zr-export-left01"));
  Age(dir.File("zr-export-left01"), kStaleSeconds + 1);
  WorkRoom room(dir.Path(), "export");
  ASSERT_TRUE(room.Ready());
  EXPECT_FALSE(zr::testing::Exists(dir.File("zr-export-left01")));
}

}  // namespace
}  // namespace zr::door
