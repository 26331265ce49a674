// A leading "~" or "~/" of a typed file name is the home directory; nothing else changes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/environment.h"

namespace zr::platform {
namespace {

// Sets HOME for one test and puts the old value back.
class HomeSet {
 public:
  // The old value is read in the initializer list, before the body changes HOME, so the destructor
  // has the true earlier state to put back.
  explicit HomeSet(const std::optional<std::string>& value) : old_(GetEnvironmentValue("HOME")) {
    if (value) {
      SetEnvironmentValue("HOME", *value);
    } else {
      UnsetEnvironmentValue("HOME");
    }
  }
  ~HomeSet() {
    if (old_) {
      SetEnvironmentValue("HOME", *old_);
    } else {
      // A HOME that did not exist before is removed again, not set to an empty string, since the
      // two are different states for later tests.
      UnsetEnvironmentValue("HOME");
    }
  }

 private:
  std::optional<std::string> old_;
};

// A nullopt home means HOME is unset and "" means it is set but empty; in both cases the table
// expects the typed name back unchanged.
struct ExpandCase {
  std::optional<std::string> home;
  const char* typed;
  const char* expected;
};

class ExpandHomeTest : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandHomeTest, ExpandsOnlyALeadingTilde) {
  const ExpandCase& c = GetParam();
  HomeSet home(c.home);
  EXPECT_EQ(ExpandHome(c.typed), c.expected) << c.typed;
}

// A home that ends in a slash is joined without doubling it: "/home/u/" gives
// "/home/u/x.txt"-style paths, and "/" with "~/x" gives "/x", not "//x".
INSTANTIATE_TEST_SUITE_P(
    Table, ExpandHomeTest,
    ::testing::Values(ExpandCase{"/home/u", "~/x.txt", "/home/u/x.txt"},
                      ExpandCase{"/home/u", "~", "/home/u"},
                      ExpandCase{"/home/u/", "~/mail/SAVED.TXT", "/home/u/mail/SAVED.TXT"},
                      ExpandCase{"/", "~/x", "/x"}, ExpandCase{"/home/u", "~other/x", "~other/x"},
                      ExpandCase{"/home/u", "a/~/x", "a/~/x"}, ExpandCase{"/home/u", "x~", "x~"},
                      ExpandCase{"/home/u", "", ""}, ExpandCase{std::nullopt, "~/x", "~/x"},
                      ExpandCase{"", "~/x", "~/x"}));

}  // namespace
}  // namespace zr::platform
