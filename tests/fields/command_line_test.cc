/*
 * Checks how command-line words are matched against the option table and how an option finds its
 * argument. One table-driven suite tries the matching rules on single words; two more run whole
 * word lists, where the word after an argument-taking option belongs to that option and is not
 * searched for options. Words are claimed from left to right, so whether a word counts as an
 * option depends on the words before it.
 */
#include "fields/command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

namespace zr::fields {
namespace {

struct MatchCase {
  const char* option;
  const char* parameter;
  bool matches;
};

class OptionMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(OptionMatchTest, MatchesByTheOptionsRule) {
  const MatchCase& c = GetParam();
  const OptionSpec* option = FindOption(c.option);
  // Asserted, not expected: the next line dereferences the pointer, so a row naming an option
  // outside the table must end here.
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(MatchesOption(c.parameter, *option), c.matches)
      << c.option << " in [" << c.parameter << "]";
}

// The failing rows mark the borders between the rules: "/EX PORT" matches /EXPORT because inner
// blanks are removed, while "/MON O" and "/BIOS SCROLL" fail because theirs stay. " /NOZIP\t"
// matches after trimming, " /NOMOUSE" does not.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionMatchTest,
    ::testing::Values(
        // contains: upper-cased, anywhere in the parameter
        MatchCase{"/MONO", "/MONO", true}, MatchCase{"/MONO", "/mono", true},
        MatchCase{"/MONO", "x/MonoY", true}, MatchCase{"/MONO", "/MON O", false},
        MatchCase{"/NOEMS", "/noems", true}, MatchCase{"/MACROFILE", "/macrofile=", true},
        MatchCase{"/BASENAME", " /BASENAME ", true}, MatchCase{"/TAGFILE", "/TAG", false},
        MatchCase{"/CONFIGFILE", "--/configfile", true},
        // contains after blank removal (the batch switches)
        MatchCase{"/EXPORT", "/EX PORT", true}, MatchCase{"/IMPORT", " /import ", true},
        MatchCase{"/PACK", "/pa ck", true}, MatchCase{"/PACK", "/PAC", false},
        MatchCase{"/IMPORT", "A/IMPORTB", true},
        // equals: trimmed of blanks and control characters, upper-cased, whole
        MatchCase{"/NOZIP", "/nozip", true}, MatchCase{"/NOZIP", " /NOZIP\t", true},
        MatchCase{"/NOZIP", "/NOZIPX", false}, MatchCase{"/NOZIP", "x/NOZIP", false},
        MatchCase{"/COLORFILE", "/colorfile", true}, MatchCase{"/COLORFILE", "/COLORFILE2", false},
        MatchCase{"/SAFETY", "/Safety", true}, MatchCase{"/SLOWSCREEN", "/SLOWSCREEN ", true},
        MatchCase{"/NOSNOW", "/nosnow", true}, MatchCase{"/BIOSSCROLL", "/BIOS SCROLL", false},
        // equals without upper-casing
        MatchCase{"/50", "/50", true}, MatchCase{"/50", " /50 ", true},
        MatchCase{"/43", "/43", true}, MatchCase{"/43", "/430", false},
        MatchCase{"/50", "x/50", false},
        // upper-cased and compared whole, nothing trimmed
        MatchCase{"/NOMOUSE", "/nomouse", true}, MatchCase{"/NOMOUSE", " /NOMOUSE", false},
        MatchCase{"/NOMOUSE", "/NOMOUSE ", false}, MatchCase{"/NOMOUSE", "/NOMOUSEX", false}));

TEST(OptionTableTest, HoldsEveryOptionOnce) {
  for (const OptionSpec& option : kOptionTable) {
    // Compares addresses, not texts. If two entries shared a text, FindOption would return the
    // same one for both and the other entry would fail here. The loop must bind by reference,
    // since a copy has another address.
    EXPECT_EQ(FindOption(option.text), &option) << option.text;
  }
  EXPECT_EQ(FindOption("/NOTANOPTION"), nullptr);
}

TEST(OptionTableTest, UnknownOptionIsNeverPresent) {
  // The word equals the option exactly, so only the missing table entry can make the answer false.
  EXPECT_FALSE(HasOption({"/WHATEVER"}, "/WHATEVER"));
  EXPECT_FALSE(OptionArgument({"/WHATEVER", "x"}, "/WHATEVER").has_value());
}

TEST(HasOptionTest, LooksAtEveryParameter) {
  // The only hit is the last word and in lower case, so a search that stopped early would miss it.
  EXPECT_TRUE(HasOption({"a", "b", "/mono"}, "/MONO"));
  EXPECT_FALSE(HasOption({"a", "b"}, "/MONO"));
  EXPECT_FALSE(HasOption({}, "/NOZIP"));
}

struct ArgumentCase {
  const char* option;
  Arguments arguments;
  // No value means the option was not given or was ignored; an empty string means it was given
  // with nothing after it. The two compare unequal.
  std::optional<std::string> expected;
};

class OptionArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(OptionArgumentTest, TakesTheNextParameter) {
  const ArgumentCase& c = GetParam();
  EXPECT_EQ(OptionArgument(c.arguments, c.option), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionArgumentTest,
    ::testing::Values(
        // the next parameter as typed, not upper-cased or trimmed
        ArgumentCase{"/BASENAME", {"/basename", " myBase "}, " myBase "},
        ArgumentCase{"/CONFIGFILE", {"/CONFIGFILE", "cfg.zyr", "/MONO"}, "cfg.zyr"},
        // absent
        ArgumentCase{"/TAGFILE", {"/MONO"}, std::nullopt},
        ArgumentCase{"/TAGFILE", {}, std::nullopt},
        // the later hit wins
        ArgumentCase{"/BASENAME", {"/BASENAME", "ONE", "/BASENAME", "TWO"}, "TWO"},
        ArgumentCase{"/COLORFILE", {"/COLORFILE", "a", "/COLORFILE", "b"}, "b"},
        // as the last parameter: the empty string
        ArgumentCase{"/MACROFILE", {"/MACROFILE"}, ""},
        ArgumentCase{"/BASENAME", {"/BASENAME", "ONE", "/BASENAME"}, ""},
        // /COLORFILE as the last parameter is ignored, an earlier hit stays
        ArgumentCase{"/COLORFILE", {"/COLORFILE"}, std::nullopt},
        ArgumentCase{"/COLORFILE", {"/COLORFILE", "a", "/COLORFILE"}, "a"},
        // an argument that is itself an option word is still the argument
        ArgumentCase{"/TAGFILE", {"/TAGFILE", "/MONO"}, "/MONO"},
        // and it carries no option of its own: its next word is no argument
        ArgumentCase{"/TAGFILE", {"/BASENAME", "/TAGFILE", "x"}, std::nullopt},
        ArgumentCase{"/BASENAME", {"/BASENAME", "/BASENAME", "x"}, "/BASENAME"}));

// A path may hold the text of any option; as an option's argument it is only a path. Each
// row gives the argument-taking option that consumes a path holding `inside`.
struct PathCase {
  const char* option;
  // Text of a table entry, which may be the consuming option itself.
  const char* inside;
};

class PathArgumentTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathArgumentTest, AnArgumentWordCarriesNoOption) {
  const PathCase& c = GetParam();
  const std::string lower = [&] {
    std::string text = c.inside;
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
  }();
  // For "/PACK" the paths are "/home/u/packs/FILE", "/srv/PACK/X" and the bare "/PACK": the text
  // in lower case inside a longer word, as typed, and as the whole word.
  for (const std::string& path : {std::string("/home/u") + lower + "s/FILE",
                                  std::string("/srv") + c.inside + "/X", std::string(c.inside)}) {
    const Arguments arguments = {c.option, path};
    EXPECT_EQ(OptionArgument(arguments, c.option), path);
    EXPECT_EQ(ArgumentWords(arguments), (std::vector<bool>{false, true}));
    for (const OptionSpec& option : kOptionTable) {
      // The consuming option really is present as the first word, so only the others must be
      // absent.
      if (option.text == c.option) continue;
      EXPECT_FALSE(HasOption(arguments, option.text)) << option.text << " in " << path;
    }
  }
}

// Pairs each of the eight consumers with each table entry. A new table entry is covered as path
// text by itself, but a new argument-taking option must be added to the consumer list by hand.
INSTANTIATE_TEST_SUITE_P(Table, PathArgumentTest, ::testing::ValuesIn([] {
                           std::vector<PathCase> cases;
                           for (const char* consumer :
                                {"/CONFIGFILE", "/TAGFILE", "/COLORFILE", "/MACROFILE", "/BASENAME",
                                 "/IMPORT", "/EXPORT", "/PACK"}) {
                             // Only the pointer is kept, so the entry's text must end in a zero
                             // byte and outlive this loop.
                             for (const OptionSpec& inside : kOptionTable)
                               cases.push_back({consumer, inside.text.data()});
                           }
                           return cases;
                         }()));

TEST(ArgumentWordsTest, EveryArgumentTakingOptionConsumesTheNextWord) {
  // "/BASENAME/TAGFILE" contains two options, yet both take the same next word "/x/y"; a single
  // word is consumed and "last" stays free.
  const Arguments arguments = {"/MONO",  "/IMPORT",           "MYBBS", "/PACK", "30",
                               "/NOZIP", "/BASENAME/TAGFILE", "/x/y",  "last"};
  EXPECT_EQ(ArgumentWords(arguments),
            (std::vector<bool>{false, false, true, false, true, false, false, true, false}));
  // "/NOZIP" directly follows the argument "30", which shows that an argument claims nothing after
  // itself.
  EXPECT_TRUE(HasOption(arguments, "/NOZIP"));
  EXPECT_EQ(OptionArgument(arguments, "/BASENAME"), "/x/y");
  EXPECT_EQ(OptionArgument(arguments, "/TAGFILE"), "/x/y");
}

}  // namespace
}  // namespace zr::fields
