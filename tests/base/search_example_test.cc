/*
 * Checks that an example with some fields filled in selects the right messages. One test pins the
 * cleared state byte by byte in its encoded form, the state that leaves every field open. The
 * other starts each row from that cleared state, lets the row change the example and a fresh
 * message, and compares the result of MatchExample with the row's answer. Text fields follow
 * different rules: conference and subject ignore case, while sender, addressee and BBS id must
 * agree exactly.
 */
#include "base/search_example.h"

#include <gtest/gtest.h>

#include <vector>

#include "base_support/sample_record.h"

namespace zr::base {
namespace {

// The live message the table rows are judged against. Many rows depend on these exact values, for
// instance Number "120" so that "12" tests a prefix, so changing one here can turn a row's answer
// round.
MessageRecord Message() {
  return testing::SampleRecord()
      .BbsId("MYBBS")
      .Conference("General")
      .Number("120")
      .To("YOU")
      .From("Sysop")
      .Subject("Hello there")
      .Reference("99")
      .Date(150000)
      .Security(1)
      .EchoFlag(1)
      .ImportDate(150010)
      .PersonalRead(0);
}

TEST(SearchExample, ClearExampleSetsAnyEverywhere) {
  SearchExample e;
  // Two fields are dirtied first, so that the byte check below fails if clearing leaves old values
  // behind.
  e.To = "X";
  e.Date = 5;
  ClearExample(e);
  auto bytes = EncodeExample(e);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // These five flags use 2 for "any", because 0 and 1 are both answers a search can ask for.
    // Other bytes are 0 when cleared, so a Date of 0 also means any date and matches 150000.
    const bool flag = i == field::kSecurity || i == field::kReadFlag || i == field::kEchoFlag ||
                      i == field::kOutgoing || i == field::kPersonalRead;
    EXPECT_EQ(bytes[i], flag ? 2 : 0) << "offset " << i;
  }
  EXPECT_EQ(DecodeExample(bytes.data()), e);
  EXPECT_EQ(ClearedExample(), e);
}

TEST(SearchExample, MatchTable) {
  // The rows hold plain function pointers, so their lambdas can't capture anything; each must work
  // from its argument alone.
  struct Case {
    const char* name;
    void (*example)(SearchExample&);
    void (*message)(MessageRecord&);
    bool match;
  };
  auto none = [](MessageRecord&) {};
  // The pair D0 81 and D0 9A guards the choice of folding: in code page 437, 81 is a small u
  // diaeresis and 9A its capital, so folding byte by byte would make two different UTF-8
  // characters equal.
  const std::vector<Case> cases = {
      {"cleared matches live", [](SearchExample&) {}, none, true},
      {"cleared rejects killed", [](SearchExample&) {}, [](MessageRecord& m) { m.Deleted = 1; },
       false},
      {"deleted field of the example takes no part",
       [](SearchExample& e) {
         // The message is live and its text isn't 7 bytes long, yet the row matches: neither field
         // is compared. A killed message is turned down by its own Deleted flag, as the row above
         // shows.
         e.Deleted = 1;
         e.TextLength = 7;
       },
       none, true},
      {"conference any case", [](SearchExample& e) { e.Conference = "gENERAL"; }, none, true},
      {"conference accented folded", [](SearchExample& e) { e.Conference = "CAF\x90"; },
       [](MessageRecord& m) { m.Conference = "caf\x82"; }, true},
      {"conference prefix is no match", [](SearchExample& e) { e.Conference = "GEN"; }, none,
       false},
      {"to exact", [](SearchExample& e) { e.To = "YOU"; }, none, true},
      {"to case counts", [](SearchExample& e) { e.To = "you"; }, none, false},
      {"from exact", [](SearchExample& e) { e.From = "Sysop"; }, none, true},
      {"from upper case misses lower-case sender", [](SearchExample& e) { e.From = "SYSOP"; }, none,
       false},
      {"subject any case", [](SearchExample& e) { e.Subject = "HELLO THERE"; }, none, true},
      {"subject prefix is no match", [](SearchExample& e) { e.Subject = "HELLO"; }, none, false},
      {"number exact", [](SearchExample& e) { e.Number = "120"; }, none, true},
      {"number differs", [](SearchExample& e) { e.Number = "12"; }, none, false},
      {"reference exact", [](SearchExample& e) { e.Reference = "99"; }, none, true},
      {"reference differs", [](SearchExample& e) { e.Reference = "0"; }, none, false},
      {"date", [](SearchExample& e) { e.Date = 150000; }, none, true},
      {"date differs", [](SearchExample& e) { e.Date = 150001; }, none, false},
      {"time differs", [](SearchExample& e) { e.Time = 1; }, none, false},
      {"import date", [](SearchExample& e) { e.ImportDate = 150010; }, none, true},
      {"import date differs", [](SearchExample& e) { e.ImportDate = 1; }, none, false},
      {"bbs exact", [](SearchExample& e) { e.BbsId = "MYBBS"; }, none, true},
      {"bbs case counts", [](SearchExample& e) { e.BbsId = "mybbs"; }, none, false},
      {"private", [](SearchExample& e) { e.Security = 1; }, none, true},
      {"public wanted", [](SearchExample& e) { e.Security = 0; }, none, false},
      {"read flag N matches 0", [](SearchExample& e) { e.ReadFlag = 0; }, none, true},
      {"read flag N misses a stored 2", [](SearchExample& e) { e.ReadFlag = 0; },
       [](MessageRecord& m) { m.ReadFlag = 2; }, false},
      {"read flag any matches a stored 3", [](SearchExample&) {},
       [](MessageRecord& m) { m.ReadFlag = 3; }, true},
      {"outgoing wanted", [](SearchExample& e) { e.Outgoing = 1; }, none, false},
      {"unread", [](SearchExample& e) { e.PersonalRead = 0; }, none, true},
      {"read wanted", [](SearchExample& e) { e.PersonalRead = 1; }, none, false},
      {"echo", [](SearchExample& e) { e.EchoFlag = 1; }, none, true},
      {"local wanted", [](SearchExample& e) { e.EchoFlag = 0; }, none, false},
      // UTF-8 values typed on the Find screen: folded as UTF-8, never by the code page.
      {"utf8 subject any case",
       [](SearchExample& e) {
         // The literal is split before the E because a hex escape takes in every hex digit that
         // follows; unsplit, 9f and E would be read as one escape.
         e.Subject =
             "GR\xc3\x9c\xc3\x9f"
             "E \xe6\x97\xa5";
       },
       [](MessageRecord& m) {
         m.Subject =
             "Gr\xc3\xbc\xc3\x9f"
             "e \xe6\x97\xa5";
       },
       true},
      {"utf8 subject, another character", [](SearchExample& e) { e.Subject = "\xd0\x81"; },
       [](MessageRecord& m) { m.Subject = "\xd0\x9a"; }, false},
      {"utf8 to exact", [](SearchExample& e) { e.To = "\xe5\xb1\xb1\xe7\x94\xb0"; },
       [](MessageRecord& m) { m.To = "\xe5\xb1\xb1\xe7\x94\xb0"; }, true},
      {"utf8 conference any case", [](SearchExample& e) { e.Conference = "CAF\xc3\x89"; },
       [](MessageRecord& m) { m.Conference = "caf\xc3\xa9"; }, true},
      {"several fields all equal",
       [](SearchExample& e) {
         e.BbsId = "MYBBS";
         // Lower case still matches "General", while the BBS id beside it has to be exact.
         e.Conference = "general";
         e.To = "YOU";
         e.PersonalRead = 0;
       },
       none, true},
      {"several fields one differs",
       [](SearchExample& e) {
         e.BbsId = "MYBBS";
         e.Conference = "general";
         // One differing field is enough to reject, though the two before it agree.
         e.To = "ME";
       },
       none, false},
  };
  for (const Case& c : cases) {
    SearchExample e = ClearedExample();
    c.example(e);
    // Built anew for each row, so a change such as Deleted = 1 can't leak into the next one.
    MessageRecord m = Message();
    c.message(m);
    EXPECT_EQ(MatchExample(e, m), c.match) << c.name;
  }
}

}  // namespace
}  // namespace zr::base
