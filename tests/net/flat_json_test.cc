// The servers' JSON answers: top-level fields by name, nested values skipped, damage
// giving nothing; and the quoting of the login's strings.
#include "net/flat_json.h"

#include <gtest/gtest.h>

namespace zr::net {
namespace {

// An absent value means the lookup must give nothing, which keeps "not found" apart from a field
// that holds an empty string.
struct Field {
  const char* text;
  const char* name;
  std::optional<std::string> value;
};

class JsonFieldTest : public ::testing::TestWithParam<Field> {};

TEST_P(JsonFieldTest, ReadsTheTopLevelField) {
  EXPECT_EQ(JsonField(GetParam().text, GetParam().name), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonFieldTest,
    ::testing::Values(Field{R"({"token":"abc","expiresAt":1767225600})", "token", "abc"},
                      Field{R"({ "token" : "abc" , "expiresAt" : 1767225600 })", "expiresAt",
                            "1767225600"},
                      Field{R"({"posted":3,"wrongBBS":true})", "wrongBBS", "true"},
                      Field{R"({"a":"q\"\\\/\n\u00e9"})", "a", "q\"\\/\n\xc3\xa9"},
                      Field{R"({"errors":["x",{"posted":9}],"posted":2})", "posted", "2"},
                      Field{R"({"inner":{"token":"no"}})", "token", std::nullopt},
                      Field{R"({"token":"cut)", "token", std::nullopt},
                      Field{R"(["token","x"])", "token", std::nullopt},
                      Field{R"({"a":"\u12"})", "a", std::nullopt}, Field{"", "token", std::nullopt},
                      Field{"{}", "token", std::nullopt}));

TEST(JsonStringsTest, ReadsTheStringsOfATopLevelArray) {
  // The two raw literals join into one text. Of the array's four elements only the two strings are
  // kept; the object and the 7 are dropped without ending the list.
  const char* answer = R"({"success":false,"imported":0,"errors":["bad conference 9",)"
                       R"( {"n":1}, 7, "cut \"here\""] })";
  EXPECT_EQ(JsonStrings(answer, "errors"),
            (std::vector<std::string>{"bad conference 9", "cut \"here\""}));
  EXPECT_EQ(JsonStrings(R"({"errors":[]})", "errors"), std::vector<std::string>{});
  EXPECT_EQ(JsonStrings(R"({"errors":"one"})", "errors"), std::vector<std::string>{});
  // A list cut before its closing bracket gives nothing, not even the strings already complete.
  EXPECT_EQ(JsonStrings(R"({"errors":["a","b")", "errors"), std::vector<std::string>{});
  EXPECT_EQ(JsonStrings(R"({"inner":{"errors":["no"]}})", "errors"), std::vector<std::string>{});
  EXPECT_EQ(JsonField(R"({"n":[1,2],"m":3})", "m"), "3");
}

TEST(JsonStringTest, QuotesWhatWouldEndOrBreakTheString) {
  EXPECT_EQ(JsonString("pa\"ss\\w\x01rd"), R"("pa\"ss\\w\u0001rd")");
  EXPECT_EQ(JsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
}

}  // namespace
}  // namespace zr::net
