/*
 * Tests which keys a message gets for itself and for what it answers, and how the keys compare.
 * Messages made from a Mail pass through ThreadKeysOf, and the lists are compared in order, as ids
 * must come before numbers. The remaining tests build keys directly to check how spellings are
 * normalized, how names keep numbers apart and how the key bytes sort.
 */
#include "base/thread_keys.h"

#include <gtest/gtest.h>

#include "thread_fixture.h"

namespace zr::base {
namespace {

using thtest::Mail;

ThreadKey Id(const char* id) {
  return MessageIdKey(id);
}
// Uses the BBS and conference that Mail has by default, so these keys match those of the messages
// below.
ThreadKey Num(const char* number) {
  return NumberKey("ALPHA", "General", number);
}

struct KeyCase {
  const char* name;
  Mail mail;
  std::vector<ThreadKey> own;
  std::vector<ThreadKey> answers;
};

TEST(ThreadKeysTest, EachKindOfIdentityAndTheirOrder) {
  // The fields of a Mail are subject, own number, number answered, ^A kludges and @ lines. In
  // "mixed kinds" the answers run In-Reply-To, @REPLY, then number 8. A number of "0" gives no
  // key, and an id given twice gives one.
  const KeyCase cases[] = {
      {"number only", {"a", "1234567"}, {Num("1234567")}, {}},
      {"a reply by number", {"a", "1234568", "1234567"}, {Num("1234568")}, {Num("1234567")}},
      {"Message-ID pair",
       {"a", "5", "0", {{"Message-ID", "<b@x.org>"}, {"In-Reply-To", "<a@x.org>"}}},
       {Id("b@x.org"), Num("5")},
       {Id("a@x.org")}},
      {"QWK @ kludges",
       {"a", "5", "0", {}, {"@MSGID: <m2@bbs>", "@REPLY: <m1@bbs>"}},
       {Id("m2@bbs"), Num("5")},
       {Id("m1@bbs")}},
      {"FidoNet ^A kludges",
       {"a", "0", "0", {{"MSGID", "2:280/464 5a3b1c2d"}, {"REPLY", "2:280/464 5a3b0000"}}},
       {Id("2:280/464 5a3b1c2d")},
       {Id("2:280/464 5a3b0000")}},
      {"mixed kinds, strongest first",
       {"a", "9", "8", {{"Message-ID", "<c@x>"}, {"In-Reply-To", "<b@x>"}}, {"@REPLY: <q@bbs>"}},
       {Id("c@x"), Num("9")},
       {Id("b@x"), Id("q@bbs"), Num("8")}},
      {"the same id in two forms is one key",
       {"a", "0", "0", {{"Message-ID", "<s@x>"}}, {"@MSGID: s@x"}},
       {Id("s@x")},
       {}},
      {"a message answering itself answers nothing",
       {"a", "7", "7", {{"Message-ID", "<me@x>"}, {"In-Reply-To", "<me@x>"}}},
       {Id("me@x"), Num("7")},
       {}},
      {"(NEW) mail has no number identity", {"a", "(NEW)", "42"}, {}, {Num("42")}},
      {"(NEW) mail's @ lines are its writer's text",
       {"a", "(NEW)", "42", {{"In-Reply-To", "<p@x>"}}, {"@REPLY: <q@x>"}},
       {},
       {Id("p@x"), Num("42")}},
      {"empty ids are none",
       {"a", "0", "0", {{"Message-ID", "  "}, {"In-Reply-To", "<>"}}},
       {},
       {}},
  };
  for (const KeyCase& c : cases) {
    const ThreadKeys keys = ThreadKeysOf(thtest::MakeMail(c.mail));
    EXPECT_EQ(keys.own, c.own) << c.name;
    EXPECT_EQ(keys.answers, c.answers) << c.name;
  }
}

TEST(ThreadKeysTest, KindsAndNameSpacesStayApart) {
  EXPECT_EQ(ThreadKeyKind(Id("x")), 'I');
  EXPECT_EQ(ThreadKeyKind(Num("1")), 'N');
  EXPECT_EQ(Id("<a@b>"), Id(" a@b "));
  EXPECT_NE(Id("a@b"), Id("A@B"));  // ids keep their case
  // Names match in any case and leading zeros do not count: "0012" is 12.
  EXPECT_EQ(NumberKey("alpha", "GENERAL", "0012"), Num("12"));
  EXPECT_NE(NumberKey("BETA", "General", "12"), Num("12"));
  EXPECT_NE(NumberKey("ALPHA", "Other", "12"), Num("12"));
  // Zero and negative numbers name no message and give the empty key.
  EXPECT_EQ(Num("0"), ThreadKey{});
  EXPECT_EQ(Num("-3"), ThreadKey{});
  const ThreadKey key = Id("round trip");
  EXPECT_EQ(ThreadKeyOfBytes(ThreadKeyBytes(key)), key);
}

// A conference's numbers sort together and in their order, so that mail arriving in number
// order is indexed in one place.
TEST(ThreadKeysTest, NumberKeysOfAConferenceSortByNumber) {
  // As decimal text "999" would sort after "1000"; the key bytes must follow the value instead.
  EXPECT_LT(ThreadKeyBytes(Num("999")), ThreadKeyBytes(Num("1000")));
  EXPECT_LT(ThreadKeyBytes(Num("1000")), ThreadKeyBytes(Num("1234567")));
  // The first eight bytes depend on the BBS and conference alone, which keeps a conference's keys
  // side by side.
  EXPECT_EQ(ThreadKeyBytes(Num("1234567")).substr(0, 8),
            ThreadKeyBytes(NumberKey("ALPHA", "General", "7")).substr(0, 8));
}

TEST(ThreadKeysTest, KludgesBelowTheBodyAreNotIdentities) {
  MessageRecord r = thtest::MakeMail({"a", "3"});
  // The Message-ID stands below a line of body text, so only the number is left as an identity.
  std::string text = "Hello\r\n" + MakeKludgeLine("Message-ID", "<late@x>") + "\x1a";
  r.SetText(std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(ThreadKeysOf(r).own, std::vector<ThreadKey>{Num("3")});
}

}  // namespace
}  // namespace zr::base
