// The network entry <BBSID>.NET: what a well-formed entry gives, and every refusal with
// the line it names.
#include "net/net_entry.h"

#include <gtest/gtest.h>

namespace zr::net {
namespace {

// The lines mix CR LF and LF ends, and the last has none. Blanks around a key and its value are
// dropped but the one inside "John Doe" stays, and the pinned key keeps its own = because a line
// splits at the first one.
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
  // The url stays as it was written, capitals and closing slash included; only the parts taken
  // from it, such as the host below, are put in lower case.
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
  // The brackets mark where the IPv6 address ends and the port begins, so the colons inside them
  // must not be taken for the port's, and the host comes out without them.
  const NetEntryParse parse = ParseNetEntry("kind = synchronet-http\nurl = https://[::1]:8443\n");
  ASSERT_TRUE(parse.entry) << parse.error;
  EXPECT_EQ(parse.entry->host, "::1");
  EXPECT_EQ(parse.entry->user, "");
  EXPECT_EQ(parse.entry->responseTimeout, 900);
  EXPECT_EQ(parse.entry->deadline, 3600);
}

// The error is compared whole, so a change to a message's wording or to its line number needs the
// matching row changed too.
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

// A kind and a url are all an entry needs; port 1 is the lowest that is accepted.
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

// Only kind, url and the time-out are set here, not the scheme or host, so the text has to be
// built from the url itself.
TEST(NetEntryFormatTest, WritesOnlyWhatIsSetInTheFixedOrder) {
  NetEntry e;
  e.kind = NetKind::kSynchronetFtp;
  e.url = "ftps://bbs.example.org:2121/";
  e.stallTimeout = 45;
  EXPECT_EQ(FormatNetEntry(e),
            "kind = synchronet-ftp\nurl = ftps://bbs.example.org:2121/\nstall_timeout = 45\n");
  // A time-out set back to its default is not written.
  e.stallTimeout = NetEntry{}.stallTimeout;
  // With the time-out at its default again, the user line is the only one that follows the url.
  e.user = "John Doe";
  EXPECT_EQ(FormatNetEntry(e),
            "kind = synchronet-ftp\nurl = ftps://bbs.example.org:2121/\nuser = John Doe\n");
}

class NetEntryRoundTripTest : public ::testing::TestWithParam<const char*> {};

// Whatever a valid entry holds comes back whole from the text written of it, and that
// text is written the same again.
TEST_P(NetEntryRoundTripTest, ParsingTheFormattedTextGivesTheEntryBack) {
  // The given text and the written one may differ in case, spacing, comments and key order, so the
  // entries are compared, not the first text. The text is compared only from the second writing
  // on, where it must no longer change.
  const NetEntryParse first = ParseNetEntry(GetParam());
  ASSERT_TRUE(first.entry) << first.error;
  const std::string text = FormatNetEntry(*first.entry);
  const NetEntryParse again = ParseNetEntry(text);
  ASSERT_TRUE(again.entry) << again.error << "\n" << text;
  EXPECT_EQ(*again.entry, *first.entry) << text;
  EXPECT_EQ(FormatNetEntry(*again.entry), text);
}

// The rows hold values that could be misread on the way back: a second = and a # inside a user
// name, and values that begin with ; or #, which mark a comment only at the start of a line. The
// time-outs 1 and 86400 are the ends of the range. A stall_timeout of 60 is the default, so it is
// left out of the text and must return as 60 by itself.
INSTANTIATE_TEST_SUITE_P(
    Table, NetEntryRoundTripTest,
    ::testing::Values(
        "kind = synchronet-http\nurl = http://h\n",
        "KIND = Binkterm-HTTP\r\nURL = HTTPS://BBS.Example.org:8443/base/path?x=1\r\n",
        "kind = vision3-api\nurl = https://[2001:db8::1]:8666\npinned_key = sha256//AbC+/=\n",
        "# a comment\nkind = synchronet-ftp\nurl = ftp://bbs.example.org\nuser = Jöhn = Doe #2\n"
        "netrc = /home/john/My Files/.netrc\nfetch_path = /qwk/download/MYBBS.QWK\n"
        "send_path = /qwk/upload/MYBBS.REP\nconnect_timeout = 1\nresponse_timeout = 86400\n"
        "stall_timeout = 60\ndeadline = 3601\n",
        "kind = synchronet-http\nurl = http://h\nuser = ;semicolon\nnetrc = #hash\n"));

// Salvaging takes each line on its own merit, where parsing gives no entry at all after one bad
// line.
TEST(NetEntrySalvageTest, KeepsEveryGoodLineOfARefusedEntry) {
  const char* text =
      "kind = vision3-api\n"
      "url = http://bbs.example.org:8666\n"  // the wrong scheme for the kind
      "password = secret\n"
      "user = john\n"
      "user = someone else\n"
      "stall_timeout = 0\n"
      "garbage\n"
      "deadline = 120\n";
  EXPECT_EQ(ParseNetEntry(text).error,
            "line 3: a password never goes in the network entry; put it in ~/.netrc");
  const NetEntry e = SalvageNetEntry(text);
  EXPECT_EQ(e.kind, NetKind::kVision3Api);
  // The url is kept although its scheme is refused for this kind, and the host is still worked out
  // from it.
  EXPECT_EQ(e.url, "http://bbs.example.org:8666");
  EXPECT_EQ(e.host, "bbs.example.org");
  // Of two user lines the first one stands.
  EXPECT_EQ(e.user, "john");
  // The 0 is out of range, so the field keeps its default of 60; the deadline after the garbage
  // line is still read.
  EXPECT_EQ(e.stallTimeout, 60);
  EXPECT_EQ(e.deadline, 120);
  EXPECT_EQ(FormatNetEntry(e).find("secret"), std::string::npos);
  // When no line is usable the result equals a freshly made entry.
  EXPECT_EQ(SalvageNetEntry("kind = gopher\nurl\n"), NetEntry{});
}

TEST(NetEntryCommentTest, TakesTheCommentLinesInTheirOrderWithLfEnds) {
  // Leading blanks before the ; are kept, the CR is dropped, and the last comment gains the line
  // feed it lacked.
  EXPECT_EQ(CommentLines("# MYBBS over FTP\r\nkind = synchronet-ftp\r\n  ; the old port\r\n"
                         "url = ftp://h\n#last, no line end"),
            "# MYBBS over FTP\n  ; the old port\n#last, no line end\n");
  // A # behind a value belongs to that value, so the line does not count as a comment.
  EXPECT_EQ(CommentLines("kind = synchronet-ftp\nurl = ftp://h # not a comment\n"), "");
}

TEST(NetEntryTest, TheFileIsNamedAfterTheBbs) {
  EXPECT_EQ(NetEntryFileName("MYBBS"), "MYBBS.NET");
  EXPECT_TRUE(ParseNetEntry(kHead).entry);
}

}  // namespace
}  // namespace zr::net
