// Logins from a netrc file: the lookup over the file's text, and the refusal of a file
// others could read or that another user owns.
#include "net/netrc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/packet_fixture.h"
#include "support/temp_directory.h"

namespace zr::net {
namespace {

// An empty user accepts whichever login the machine has. The name serves as the test's name as
// well, so it must stay unique once its punctuation is replaced.
struct Lookup {
  const char* name;
  const char* text;
  const char* host;
  const char* user;
  const char* login;  // nullptr: none found
  const char* password;
};

class NetrcLookupTest : public ::testing::TestWithParam<Lookup> {};

TEST_P(NetrcLookupTest, FindsTheRightMachine) {
  const Lookup& c = GetParam();
  const std::optional<NetrcLogin> found = FindNetrcLogin(c.text, c.host, c.user);
  // This returns before the password is looked at, since it is null too in these rows and a string
  // must not be compared with a null pointer.
  if (!c.login) {
    EXPECT_FALSE(found);
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(found->login, c.login);
  EXPECT_EQ(found->password, c.password);
}

// The macro's body, up to the blank line, holds a decoy entry for h that must not be found. A
// default counts only when no machine fits, even if it stands first. The cut file expects empty
// strings, not null: the machine is found, but with nothing in it.
INSTANTIATE_TEST_SUITE_P(
    Table, NetrcLookupTest,
    ::testing::Values(
        Lookup{"one line", "machine bbs.example.org login john password pw1", "bbs.example.org", "",
               "john", "pw1"},
        Lookup{"host case-blind, lines", "machine BBS.Example.ORG\n\tlogin john\n\tpassword pw1\n",
               "bbs.example.org", "", "john", "pw1"},
        Lookup{"the user picks among entries",
               "machine h login anna password a\nmachine h login john password j\n", "h", "john",
               "john", "j"},
        Lookup{"quoted password with blanks", "machine h login john password \"p w \\\" x\"", "h",
               "", "john", "p w \" x"},
        Lookup{"default after no match",
               "machine other login x password y\ndefault login d password e", "h", "", "d", "e"},
        Lookup{"machine wins over an earlier default",
               "default login d password e\nmachine h login john password j", "h", "", "john", "j"},
        Lookup{"account and macdef skipped",
               "macdef init\ncd /\nmachine h login evil password x\n\nmachine h account a login "
               "john password j",
               "h", "", "john", "j"},
        Lookup{"no entry", "machine other login x password y", "h", "", nullptr, nullptr},
        Lookup{"wrong user", "machine h login anna password a", "h", "john", nullptr, nullptr},
        Lookup{"cut file", "machine h login", "h", "", "", ""}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores here, so "host case-blind, lines"
      // becomes "host_case_blind__lines".
      std::string name = info.param.name;
      for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

class NetrcFileTest : public ::testing::Test {
 protected:
  std::string Write(mode_t mode) {
    const std::string path = dir_.Path() + "/netrc";
    testing::WriteBytes(path,
                        {'m', 'a', 'c', 'h', 'i', 'n', 'e', ' ', 'h', ' ', 'l', 'o', 'g', 'i',
                         'n', ' ', 'j', ' ', 'p', 'a', 's', 's', 'w', 'o', 'r', 'd', ' ', 'p'});
    // Setting the mode afterwards makes it exact whatever the umask. This is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  }
  testing::TempDirectory dir_{"zr-netrc"};
};

TEST_F(NetrcFileTest, AFileOnlyItsOwnerCanReadGivesTheLogin) {
  for (mode_t mode : {0600, 0400}) {
    const NetrcRead read = ReadNetrcLogin(Write(mode), "h", "");
    ASSERT_TRUE(read.login) << read.error;
    EXPECT_EQ(read.login->login, "j");
    EXPECT_EQ(read.login->password, "p");
  }
}

TEST_F(NetrcFileTest, AFileOthersMayReadOrWriteIsRefused) {
  // Each mode gives group or others at least one right. Write access alone, as in 0620 and 0602,
  // is refused with the same message as read access.
  for (mode_t mode : {0640, 0604, 0620, 0602, 0644}) {
    SCOPED_TRACE(mode);
    const std::string path = Write(mode);
    const NetrcRead read = ReadNetrcLogin(path, "h", "");
    EXPECT_FALSE(read.login);
    EXPECT_EQ(read.error,
              path + " may be read by others: it is not used (chmod 600 " + path + ").");
  }
}

TEST_F(NetrcFileTest, AMissingFileOrHostIsSaid) {
  const std::string missing = dir_.Path() + "/none";
  EXPECT_EQ(ReadNetrcLogin(missing, "h", "").error,
            "Unable to read the netrc file " + missing + "!");
  const std::string path = Write(0600);
  EXPECT_EQ(ReadNetrcLogin(path, "other", "").error, path + " holds no login for other.");
}

TEST_F(NetrcFileTest, AFileOfAnotherUserIsRefused) {
  // Run as root, the test gives its file away; otherwise root's /etc/passwd serves.
  std::string path = "/etc/passwd";
  // Only root can give a file away. The file has mode 0600, so its owner is the one thing wrong
  // with it. /etc/passwd is normally readable by all, so there the expected message also needs the
  // owner to be checked before the mode.
  if (::geteuid() == 0) {
    path = Write(0600);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  EXPECT_EQ(ReadNetrcLogin(path, "h", "").error,
            path + " belongs to another user: it is not used.");
}

}  // namespace
}  // namespace zr::net
