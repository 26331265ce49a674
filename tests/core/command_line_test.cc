/*
 * Checks how command-line parameters are matched against a table of options and how an option's
 * argument is found. FindOption yields the table entry, and MatchesOption applies the rule of that
 * entry to a single parameter. HasOption and OptionArgument go through a whole parameter list and
 * know only options of the table. The rules differ in whether an option may stand inside a longer
 * word and in how they treat blanks and letter case.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

namespace zr::core {
namespace {

// option is looked up in the table, so it must be spelled as it stands there; parameter is the
// word as a user might type it.
struct MatchCase {
  const char* option;
  const char* parameter;
  bool matches;
};

class OptionMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(OptionMatchTest, MatchesByTheOptionsRule) {
  const MatchCase& c = GetParam();
  const OptionSpec* option = FindOption(c.option);
  // Ends the test here on a misspelled option, since the next statement dereferences the pointer.
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(MatchesOption(c.parameter, *option), c.matches)
      << c.option << " in [" << c.parameter << "]";
}

// The same slip can count for one option and not for another. "/EX PORT" is an export because
// blanks are removed first, but "/MON O" is not "/MONO". A blank at the end is trimmed for
// "/SLOWSCREEN " and spoils "/NOMOUSE ". "x/MonoY" matches because that option may stand anywhere
// in a word, while "/430" is not "/43".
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

// Compares addresses, not texts. If two entries had the same text, FindOption could return only
// one of them, and the check would fail for the other.
TEST(OptionTableTest, HoldsEveryOptionOnce) {
  for (const OptionSpec& option : kOptionTable) {
    EXPECT_EQ(FindOption(option.text), &option) << option.text;
  }
  EXPECT_EQ(FindOption("/NOTANOPTION"), nullptr);
}

// The word is on the command line exactly as asked for, yet it has no table entry and so no rule
// to match it by. Both functions then answer as if it were absent.
TEST(OptionTableTest, UnknownOptionIsNeverPresent) {
  EXPECT_FALSE(HasOption({"/WHATEVER"}, "/WHATEVER"));
  EXPECT_FALSE(OptionArgument({"/WHATEVER", "x"}, "/WHATEVER").has_value());
}

TEST(HasOptionTest, LooksAtEveryParameter) {
  EXPECT_TRUE(HasOption({"a", "b", "/mono"}, "/MONO"));
  EXPECT_FALSE(HasOption({"a", "b"}, "/MONO"));
  EXPECT_FALSE(HasOption({}, "/NOZIP"));
}

// expected tells two cases apart: nullopt when the option gives no argument, and an empty string
// when it was found with nothing behind it.
struct ArgumentCase {
  const char* option;
  Arguments arguments;
  std::optional<std::string> expected;
};

class OptionArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(OptionArgumentTest, TakesTheNextParameter) {
  const ArgumentCase& c = GetParam();
  EXPECT_EQ(OptionArgument(c.arguments, c.option), c.expected);
}

// The list is read to its end, and a later hit replaces an earlier one. In "/BASENAME ONE
// /BASENAME" the last hit has no word behind it and yields the empty string, so "ONE" is lost.
// "/COLORFILE a /COLORFILE" keeps "a", because that option is ignored in the last place.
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
        ArgumentCase{"/TAGFILE", {"/TAGFILE", "/MONO"}, "/MONO"}));

}  // namespace
}  // namespace zr::core
