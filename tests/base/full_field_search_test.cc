// The searches over full-length To, From and Subject: an example value longer than its
// field matches the full value kept at the top of the text; the text search looks at the
// full values but not at the rest of the kludge block.
#include <string>
#include <vector>

#include "base/full_fields.h"
#include "base/text_match.h"
#include "message_base_fixture.h"

namespace zr::base::mbtest {
namespace {

const std::string kLong = "A rather long subject line that goes on well past thirty";
const std::string kOther = "A rather long subject line that ends elsewhere entirely";
const std::string kName = "Bartholomew Fitzgerald-Montgomery III";
// "Grüße aus 日本 – こんにちは und schöne": 50 bytes, に across byte 30.
const std::string kUtf8 =
    "Gr\xc3\xbc\xc3\x9f"
    "e aus \xe6\x97\xa5\xe6\x9c\xac \xe2\x80\x93 "
    "\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf und sch\xc3\xb6ne";

MessageRecord Message(const std::string& conference, const FullValues& full, bool utf8 = false) {
  MessageRecord r = MakeMessage({"MYBBS", conference, "1", "ALL"});
  r.SetText({'H', 'i', '\r', '\n', kEndOfText});
  r.To = CutValue(full.to, field::kToWidth, utf8);
  r.From = CutValue(full.from, field::kFromWidth, utf8);
  r.Subject = CutValue(full.subject, field::kSubjectWidth, utf8);
  AddFullValues(r, full, utf8);
  return r;
}

class FullFieldSearchTest : public MessageBaseTest {
 protected:
  void SetUp() override {
    InitOn(base_);
    base_.SetReporter(&reporter_);
    base_.Open();
    ASSERT_TRUE(base_.IsOpen());
    const std::vector<MessageRecord> records = {
        Message("General", {"ALL", kName, kLong, "<1@bbs>", ""}),
        Message("General", {"ALL", "SYSOP", kOther, "", ""}),
        Message("Tech", {kName, "SYSOP", kLong.substr(0, 30), "", ""}),
        Message("Tech", {"ALL", "SYSOP", kLong, "", ""}),
        Message("Tech", {"ALL", "YAMADA", kUtf8, "", ""}, true),
    };
    for (const MessageRecord& r : records) ASSERT_NE(base_.Add(r), 0);
  }

  // The add order (1-based) of every message FindNext yields.
  std::vector<int> Found(const SearchExample& example) {
    std::vector<int> found;
    MessageRecord buffer;
    store::RecordRef ref = 0;
    for (bool first = true; base_.FindNext(first, example, buffer, ref) && found.size() < 5;
         first = false) {
      found.push_back(static_cast<int>(ref));
    }
    return found;
  }

  MessageBase base_;
};

TEST_F(FullFieldSearchTest, ExampleValuesLongerThanTheFieldMatchTheFullForm) {
  struct Case {
    const char* what;
    std::string conference, to, from, subject;
    std::vector<int> found;
  };
  const std::vector<Case> cases = {
      {"full subject", "", "", "", kLong, {1, 4}},
      {"full subject, other case",
       "",
       "",
       "",
       "a RATHER long SUBJECT line that goes on well past "
       "thirty",
       {1, 4}},
      {"the other full subject", "", "", "", kOther, {2}},
      {"full subject in a conference (keyed)", "Tech", "", "", kLong, {4}},
      // All four fields hold these 30 bytes; only message 3's full subject is them.
      {"a full subject of exactly 30", "", "", "", kLong.substr(0, 30), {3}},
      {"short values match the field as ever", "", "ALL", "SYSOP", "", {2, 4}},
      {"full From", "", "", kName, "", {1}},
      {"full To in a conference (keyed)", "Tech", kName, "", "", {3}},
      {"longer than any full value", "", "", "", kLong + "!", {}},
      // As typed on the Find screen: Latin letters upper-cased, the rest as they are.
      {"full UTF-8 subject, upper case",
       "",
       "",
       "",
       "GR\xc3\x9c\xc3\x9f"
       "E AUS \xe6\x97\xa5\xe6\x9c\xac \xe2\x80\x93 "
       "\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf UND SCH\xc3\x96NE",
       {5}},
      {"the start of a UTF-8 full subject", "", "", "", kUtf8.substr(0, 32), {}},
  };
  for (const Case& c : cases) {
    SearchExample example = ClearedExample();
    example.Conference = c.conference;
    example.To = c.to;
    example.From = c.from;
    example.Subject = c.subject;
    EXPECT_EQ(Found(example), c.found) << c.what;
  }
}

TEST(FullFieldTextMatchTest, FullValuesCountTheRestOfTheBlockDoesNot) {
  const MessageRecord r = Message("General", {"ALL", kName, kLong, "<MSGID.4711@bbs>", ""});
  std::vector<uint8_t> stored = EncodeRecord(r);
  struct Case {
    const char* word;
    bool found;
  };
  const Case cases[] = {{"past thirty", true},  // beyond the field, in the full subject
                        {"MONTGOMERY", true},   // beyond the field, in the full From
                        {"Hi", true},           // the body
                        {"4711", false},        // the Message-ID is machinery
                        {"Subject:", false},    // and so are the keys
                        {"In-Reply", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(TextMatch({c.word}).InMessage(r, stored), c.found) << c.word;
  }
}

}  // namespace
}  // namespace zr::base::mbtest
