/*
 * Checks directory listing, case-blind lookup, path joining and completion, and the making and
 * removal of directories, mostly on real files in temporary directories. Calls such as FindEntries
 * and MakeDirectory return 0 or an errno value and hand any result back through a parameter. Some
 * tests change the current directory, which the whole process shares, so they cannot run side by
 * side in one process. The file system must keep case apart, as one test writes two names that
 * differ in nothing else.
 */
#include "platform/directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/temp_directory.h"

namespace zr::platform {
namespace {

using zr::testing::TempDirectory;

// Keeps the order of the entries, so comparing its result also checks how FindEntries sorts.
std::vector<std::string> NamesOf(const std::vector<DirectoryEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.name);
  return names;
}

TEST(MatchesWildcard, DosPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A pattern must cover the whole name, and its dot is literal, so *.* does not match README as
  // it would under DOS. The *a*b rows need a star that can take more characters on a retry; in
  // xxaxxbx an x remains after the b, so nothing matches.
  const Case cases[] = {
      {"*.DL", "MYBBS.DL", true},
      {"*.DL", "mybbs.dl", true},
      {"*.DL", "MYBBS.DLX", false},
      {"*.DL", "MYBBS.UL", false},
      {"*", "anything", true},
      {"*", "", true},
      {"?", "a", true},
      {"?", "ab", false},
      {"?", "", false},
      {"A?C", "abc", true},
      {"A?C", "ac", false},
      {"*.*", "README", false},
      {"*.*", "notes.txt", true},
      {"*a*b", "xxaxxb", true},
      {"*a*b", "xxaxxbx", false},
      {"MESSAGES.DAT", "messages.dat", true},
      {"", "", true},
      {"", "a", false},
      {"**x", "abx", true},
      {"a*", "a", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
  }
}

TEST(FindEntries, WildcardsOverNamesWithKinds) {
  TempDirectory dir;
  dir.WriteFile("ONE.DL", "1");
  dir.WriteFile("two.dl", "2");
  dir.WriteFile("three.txt", "3");
  dir.WriteFile(".hidden.DL", "4");
  dir.MakeSubdirectory("SUB.DL");
  std::vector<DirectoryEntry> entries;
  ASSERT_EQ(FindEntries(dir / "*.DL", entries), 0);
  // Names come in byte order: the dot (46), then O (79) and S (83), and lower-case t (116) last. A
  // leading dot does not hide a name here.
  EXPECT_EQ(NamesOf(entries),
            (std::vector<std::string>{".hidden.DL", "ONE.DL", "SUB.DL", "two.dl"}));
  EXPECT_EQ(entries[2].kind, EntryKind::Directory);
  EXPECT_EQ(entries[1].kind, EntryKind::File);

  // Two question marks stand for exactly two characters, so three.txt, with four between its first
  // t and the dot, is left out.
  ASSERT_EQ(FindEntries(dir / "t??.*", entries), 0);
  EXPECT_EQ(NamesOf(entries), (std::vector<std::string>{"two.dl"}));
}

TEST(FindEntries, NeverListsDotEntries) {
  TempDirectory dir;
  std::vector<DirectoryEntry> entries;
  ASSERT_EQ(FindEntries(dir / "*", entries), 0);
  EXPECT_TRUE(entries.empty());
  // Without a wildcard the pattern names the directory's own entry, which still must not be
  // listed.
  ASSERT_EQ(FindEntries(dir / ".", entries), 0);
  EXPECT_TRUE(entries.empty());
}

TEST(FindEntries, CurrentDirectoryWhenNoDirectoryGiven) {
  TempDirectory dir;
  dir.WriteFile("A.CNF", "");
  zr::testing::CurrentDirectoryScope inside(dir.Path());
  std::vector<DirectoryEntry> entries;
  ASSERT_EQ(FindEntries("*.cnf", entries), 0);
  EXPECT_EQ(NamesOf(entries), (std::vector<std::string>{"A.CNF"}));
}

TEST(FindEntries, MissingDirectoryIsAnError) {
  TempDirectory dir;
  // The stale entry shows that a failed call empties the list as well.
  std::vector<DirectoryEntry> entries{{"stale", EntryKind::File}};
  EXPECT_EQ(FindEntries(dir / "missing/*", entries), ENOENT);
  EXPECT_TRUE(entries.empty());
}

TEST(FindNameCaseBlind, ReturnsTheSpellingOnDisk) {
  TempDirectory dir;
  dir.WriteFile("mybbs.lst", "");
  dir.WriteFile("Other.TXT", "");
  dir.WriteFile("other.txt", "");
  std::string onDisk;
  ASSERT_TRUE(FindNameCaseBlind(dir.Path(), "MYBBS.LST", onDisk));
  EXPECT_EQ(onDisk, "mybbs.lst");
  ASSERT_TRUE(FindNameCaseBlind(dir.Path(), "other.txt", onDisk));
  EXPECT_EQ(onDisk, "other.txt");  // the exact spelling wins
  // Matches both spellings without case and neither exactly; O (79) sorts before o (111), so
  // Other.TXT is taken.
  ASSERT_TRUE(FindNameCaseBlind(dir.Path(), "OTHER.txt", onDisk));
  EXPECT_EQ(onDisk, "Other.TXT");  // else the first by name
  EXPECT_FALSE(FindNameCaseBlind(dir.Path(), "MYBBS.ML", onDisk));
  EXPECT_FALSE(FindNameCaseBlind(dir.Path(), "../mybbs.lst", onDisk));
  EXPECT_FALSE(FindNameCaseBlind(dir / "missing", "mybbs.lst", onDisk));
}

TEST(JoinPath, SeparatorOnlyWhenNeeded) {
  struct Case {
    const char* directory;
    const char* name;
    const char* joined;
  };
  // A slash, a backslash or a drive colon at the end already counts as the separator, and an empty
  // directory adds nothing, which keeps the name relative.
  const Case cases[] = {
      {"", "A.DL", "A.DL"},       {"dl", "A.DL", "dl/A.DL"},
      {"dl/", "A.DL", "dl/A.DL"}, {"C:\\DL\\", "A.DL", "C:\\DL\\A.DL"},
      {"C:", "A.DL", "C:A.DL"},   {"/", "x", "/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c.directory, c.name), c.joined);
}

TEST(Directories, MakeChangeRemove) {
  TempDirectory dir;
  const std::string sub = dir / "work";
  EXPECT_FALSE(IsDirectory(sub));
  ASSERT_EQ(MakeDirectory(sub), 0);
  EXPECT_TRUE(IsDirectory(sub));
  // An existing directory is reported, not taken as success; in the next check a missing parent is
  // not created along the way.
  EXPECT_EQ(MakeDirectory(sub), EEXIST);
  EXPECT_EQ(MakeDirectory(dir / "no/such"), ENOENT);
  {
    zr::testing::CurrentDirectoryScope inside(sub);
    std::string current;
    ASSERT_EQ(CurrentDirectory(current), 0);
    EXPECT_EQ(current, FullPath(sub));
  }
  dir.WriteFile("work/file", "x");
  EXPECT_EQ(RemoveDirectory(sub), ENOTEMPTY);
  EXPECT_EQ(ChangeDirectory(dir / "missing"), ENOENT);
}

TEST(FullPath, CompletedFromTheCurrentDirectory) {
  TempDirectory dir;
  zr::testing::CurrentDirectoryScope inside(dir.Path());
  std::string current;
  ASSERT_EQ(CurrentDirectory(current), 0);
  EXPECT_EQ(FullPath("COLORS.ZYR"), current + "/COLORS.ZYR");
  // The path is worked out as text: a does not exist, yet a/.. cancels out.
  EXPECT_EQ(FullPath("a/../b/./c"), current + "/b/c");
  EXPECT_EQ(FullPath("/x/./y/"), "/x/y");
  EXPECT_EQ(FullPath("/"), "/");
  EXPECT_EQ(FullPath(""), "");
}

}  // namespace
}  // namespace zr::platform

namespace zr::platform {
namespace {

TEST(PrivateDirectory, IsNewOnlyTheOwnersAndRemovedWholeWithoutFollowingLinks) {
  zr::testing::TempDirectory dir;
  std::string first, second;
  ASSERT_EQ(MakePrivateDirectory(dir.Path(), ".room-", first), 0);
  ASSERT_EQ(MakePrivateDirectory(dir.Path(), ".room-", second), 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(dir.Path() + "/.room-", 0), 0u) << first;
  struct stat info {};
  ASSERT_EQ(::stat(first.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(IsWritableDirectory(first));

  dir.WriteFile("outside.txt", std::string_view("kept"));
  ASSERT_EQ(MakeDirectory(first + "/inner"), 0);
  // WriteFile takes a path relative to dir, so the parent path and its slash (the + 1) are cut
  // off.
  dir.WriteFile(first.substr(dir.Path().size() + 1) + "/inner/file", std::string_view("x"));
  ASSERT_EQ(::symlink((dir.Path() + "/outside.txt").c_str(), (first + "/link").c_str()), 0);
  // This link leads back to the parent of the tree. If RemoveTree went through it, outside.txt and
  // the second directory would go too, which the checks after the removal would show.
  ASSERT_EQ(::symlink(dir.Path().c_str(), (first + "/dirlink").c_str()), 0);
  EXPECT_EQ(RemoveTree(first), 0);
  EXPECT_FALSE(IsDirectory(first));
  EXPECT_TRUE(dir.ReadFile("outside.txt").has_value());
  EXPECT_TRUE(IsDirectory(second));

  EXPECT_NE(MakePrivateDirectory(dir.Path() + "/missing", ".room-", first), 0);
  EXPECT_FALSE(IsWritableDirectory(dir.Path() + "/missing"));
  EXPECT_FALSE(IsWritableDirectory(dir.Path() + "/outside.txt"));
}

}  // namespace
}  // namespace zr::platform
