// The network entry <BBSID>.NET: what a well-formed entry gives, and every refusal with
// the line it names.
#include "net/net_entry.h"

#include <gtest/gtest.h>

namespace zr::net {
namespace {

TEST(NetEntryTest, ReadsEveryKeyOfAFullEntry) {
  const NetEntryParse parse = ParseNetEntry(
      "# my BBS\r\n"
      "Kind = synchronet-ftp\r\n"
      "\r\n"
      "url=ftps://BBS.Example.org:2121/\r\n"
      "  user   =  John Doe  \r\n"
      "; a comment\n"
      "netrc = /home/john/.netrc-bbs\n"
      "pinned_key = sha256//AbC+/=\n"
      "fetch_path = /qwk/download/MYBBS.QWK\n"
      "send_path = /qwk/upload/MYBBS.REP\n"
      "connect_timeout = 5\n"
      "response_timeout = 600\n"
      "stall_timeout = 45\n"
      "deadline = 7200");
  ASSERT_TRUE(parse.entry) << parse.error;
  const NetEntry& e = *parse.entry;
  EXPECT_EQ(e.kind, NetKind::kSynchronetFtp);
  EXPECT_EQ(e.url, "ftps://BBS.Example.org:2121/");
  EXPECT_EQ(e.scheme, "ftps");
  EXPECT_EQ(e.host, "bbs.example.org");
  EXPECT_EQ(e.user, "John Doe");
  EXPECT_EQ(e.netrc, "/home/john/.netrc-bbs");
  EXPECT_EQ(e.pinnedKey, "sha256//AbC+/=");
  EXPECT_EQ(e.fetchPath, "/qwk/download/MYBBS.QWK");
  EXPECT_EQ(e.sendPath, "/qwk/upload/MYBBS.REP");
  EXPECT_EQ(e.connectTimeout, 5);
  EXPECT_EQ(e.responseTimeout, 600);
  EXPECT_EQ(e.stallTimeout, 45);
  EXPECT_EQ(e.deadline, 7200);
}

TEST(NetEntryTest, TheShortestEntryTakesTheDefaults) {
  const NetEntryParse parse = ParseNetEntry("kind = synchronet-http\nurl = https://[::1]:8443\n");
  ASSERT_TRUE(parse.entry) << parse.error;
  EXPECT_EQ(parse.entry->host, "::1");
  EXPECT_EQ(parse.entry->user, "");
  EXPECT_EQ(parse.entry->responseTimeout, 900);
  EXPECT_EQ(parse.entry->deadline, 3600);
}

struct Refusal {
  const char* text;
  const char* error;
};

class NetEntryRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(NetEntryRefusalTest, SaysWhatIsWrongAndWhere) {
  const NetEntryParse parse = ParseNetEntry(GetParam().text);
  EXPECT_FALSE(parse.entry);
  EXPECT_EQ(parse.error, GetParam().error);
}

constexpr const char* kHead = "kind = synchronet-http\nurl = http://h:1\n";

INSTANTIATE_TEST_SUITE_P(
    Table, NetEntryRefusalTest,
    ::testing::Values(
        Refusal{"kind = synchronet-http\nurl = http://h:1\npassword = x\n",
                "line 3: a password never goes in the network entry; put it in ~/.netrc"},
        Refusal{"PassWd = x\n",
                "line 1: a password never goes in the network entry; put it in ~/.netrc"},
        Refusal{"kind = synchronet-http\nurl = http://john:pw@h:1\n",
                "the url holds a user name or password; use \"user =\" and a netrc file"},
        Refusal{"kind = gopher\n",
                "line 1: unknown kind \"gopher\" (synchronet-ftp, synchronet-http, vision3-api or "
                "binkterm-http)"},
        Refusal{"kind = synchronet-ftp\nurl = https://h\n",
                "the url's scheme does not fit the kind synchronet-ftp"},
        Refusal{"kind = vision3-api\nurl = http://h:8666\n",
                "a vision3-api server is reached only by https://"},
        Refusal{"kind = synchronet-http\nurl = http://h:99999\n",
                "the url's port is not a number from 1 to 65535"},
        Refusal{"kind = synchronet-http\nurl = http://:80/\n", "the url names no host"},
        Refusal{"kind = synchronet-http\nurl = h.example\n",
                "the url has no scheme (ftp://, https://, ...)"},
        Refusal{"kind = synchronet-http\n", "the entry names no url"},
        Refusal{"url = http://h\n", "the entry names no kind"},
        Refusal{"kind = synchronet-http\nkind = synchronet-ftp\n",
                "line 2: \"kind\" is given twice"},
        Refusal{"kind = synchronet-http\nurl = http://h\nhost = h\n",
                "line 3: unknown key \"host\""},
        Refusal{"just words\n", "line 1: not a \"key = value\" line"},
        Refusal{"kind = synchronet-http\nuser = jo\x1b[2Jhn\n",
                "line 2: control characters are not allowed"},
        Refusal{"pinned_key = md5//abc\n",
                "line 1: the pinned key must be of the form sha256//<base64>"},
        Refusal{"deadline = 0\n", "line 1: deadline must be whole seconds from 1 to 86400"},
        Refusal{"stall_timeout = 10s\n",
                "line 1: stall_timeout must be whole seconds from 1 to 86400"},
        Refusal{"fetch_path = qwk/x.qwk\n", "line 1: fetch_path must start with /"}));

TEST(NetEntryTest, TheFileIsNamedAfterTheBbs) {
  EXPECT_EQ(NetEntryFileName("MYBBS"), "MYBBS.NET");
  EXPECT_TRUE(ParseNetEntry(kHead).entry);
}

}  // namespace
}  // namespace zr::net
